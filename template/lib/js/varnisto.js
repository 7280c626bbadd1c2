/*
 * The scripts of the generated pages. The pages hold no inline script: everything that runs in
 * the browser is here, attached to markup by data- attributes, and every page works without it.
 */
(function () {
    'use strict';

    // A list's delete button opens the confirmation modal, whose form posts the record's key
    // with the session's token to the delete page. Without Bootstrap's modal the button stays a
    // link to the delete page's own confirmation form.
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
        $(modal).modal('show');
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
