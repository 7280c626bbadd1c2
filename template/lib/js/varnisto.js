/*
 * The scripts of the generated pages. The pages hold no inline script: everything that runs in
 * the browser is here, attached to markup by data- attributes, and every page works without it.
 */
(function () {
    'use strict';

    // A list's delete button opens the confirmation modal, whose form posts the record's key
    // with the session's token to the delete page. A list does not create a session, so when
    // the modal has no token yet it is taken from the delete page's own form, fetched once (that
    // request starts the session). Without Bootstrap's modal, or when the fetch fails, the
    // button stays a link to the delete page's confirmation form.
    function fetchToken(url) {
        return window.fetch(url, { credentials: 'same-origin', headers: { Accept: 'text/html' } })
            .then(function (response) {
                if (!response.ok) {
                    throw new Error('The delete page answered ' + response.status);
                }
                return response.text();
            })
            .then(function (html) {
                var page = new window.DOMParser().parseFromString(html, 'text/html');
                var input = page.querySelector('form.varnisto-delete input[name="token"]');
                if (!input || !input.value) {
                    throw new Error('The delete page has no token');
                }
                return input.value;
            });
    }

    function openDeleteModal(event) {
        var button = event.target.closest('[data-varnisto-delete]');
        if (!button) {
            return;
        }
        var modal = document.getElementById('varnisto-delete-modal');
        var $ = window.jQuery;
        if (!modal || !$ || !$.fn || !$.fn.modal) {
            return;
        }
        var key;
        try {
            key = JSON.parse(button.getAttribute('data-varnisto-delete'));
        } catch (e) {
            return;
        }
        var token = modal.querySelector('input[name="token"]');
        if (!token || (!token.value && !window.fetch)) {
            return;
        }
        event.preventDefault();
        var holder = modal.querySelector('.varnisto-delete-keys');
        while (holder.firstChild) {
            holder.removeChild(holder.firstChild);
        }
        Object.keys(key).forEach(function (name) {
            var input = document.createElement('input');
            input.type = 'hidden';
            input.name = name;
            input.value = String(key[name]);
            holder.appendChild(input);
        });
        var name = modal.querySelector('.varnisto-delete-name');
        var recordName = button.getAttribute('data-varnisto-delete-name');
        if (name) {
            name.textContent = recordName ? 'the record "' + recordName + '"' : 'this record';
        }
        if (token.value) {
            $(modal).modal('show');
            return;
        }
        fetchToken(button.href).then(function (value) {
            token.value = value;
            $(modal).modal('show');
        }, function () {
            window.location.href = button.href;
        });
    }

    // The first invalid field of a re-shown form gets the focus.
    function focusFirstInvalid() {
        var invalid = document.querySelector('.varnisto-form .is-invalid');
        if (invalid && typeof invalid.focus === 'function') {
            invalid.focus();
        }
    }

    document.addEventListener('click', openDeleteModal);
    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', focusFirstInvalid);
    } else {
        focusFirstInvalid();
    }
}());
