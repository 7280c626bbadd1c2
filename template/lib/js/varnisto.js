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
            // The phrases come with the page, in its language.
            var named = name.getAttribute('data-varnisto-named') || 'the record "{1}"';
            var unnamed = name.getAttribute('data-varnisto-unnamed') || 'this record';
            name.textContent = recordName ? named.split('{1}').join(recordName) : unnamed;
        }
        var show = function () {
            deleteDetails(modal, button.href).then(function () {
                $(modal).modal('show');
            });
        };
        if (token.value) {
            show();
            return;
        }
        fetchToken(button.href).then(function (value) {
            token.value = value;
            show();
        }, function () {
            window.location.href = button.href;
        });
    }

    // The modal names the detail rows that go with the record, in the sentences of the delete
    // page's confirmation (its details=json answer); nothing is named when that fails.
    function deleteDetails(modal, url) {
        var holder = modal.querySelector('.varnisto-delete-details');
        if (!holder) {
            holder = document.createElement('div');
            holder.className = 'varnisto-delete-details';
            modal.querySelector('.varnisto-delete-keys').insertAdjacentElement('beforebegin', holder);
        }
        holder.textContent = '';
        if (!window.fetch) {
            return Promise.resolve();
        }
        var address = url + (url.indexOf('?') < 0 ? '?' : '&') + 'details=json';
        return window.fetch(address, { credentials: 'same-origin', headers: { Accept: 'application/json' } })
            .then(function (response) {
                return response.ok ? response.json() : { sentences: [] };
            })
            .then(function (answer) {
                (answer.sentences || []).forEach(function (sentence) {
                    var line = document.createElement('p');
                    line.className = 'mb-1';
                    line.textContent = String(sentence);
                    holder.appendChild(line);
                });
            }, function () {});
    }

    // The first invalid field of a re-shown form gets the focus.
    // A list's Email button opens the export's modal; as with the delete modal, a missing token
    // is taken from the export's own form page. Without Bootstrap the button stays a link to it.
    function openEmailModal(event) {
        var button = event.target.closest('[data-varnisto-email]');
        var modal = document.getElementById('varnisto-email-modal');
        var $ = window.jQuery;
        if (!button || !modal || !$ || !$.fn || !$.fn.modal) {
            return;
        }
        var token = modal.querySelector('input[name="token"]');
        if (!token || (!token.value && !window.fetch)) {
            return;
        }
        event.preventDefault();
        var show = function () {
            $(modal).one('shown.bs.modal', function () {
                modal.querySelector('input[name="recipient"]').focus();
            }).modal('show');
        };
        if (token.value) {
            show();
            return;
        }
        window.fetch(button.getAttribute('href'), { credentials: 'same-origin', headers: { Accept: 'text/html' } })
            .then(function (response) {
                return response.ok ? response.text() : Promise.reject(new Error(String(response.status)));
            })
            .then(function (html) {
                var page = new window.DOMParser().parseFromString(html, 'text/html');
                var input = page.querySelector('form.varnisto-email input[name="token"]');
                if (!input || !input.value) {
                    throw new Error('The export page has no token');
                }
                token.value = input.value;
                show();
            })
            .catch(function () {
                window.location.href = button.getAttribute('href');
            });
    }

    function focusFirstInvalid() {
        var invalid = document.querySelector('.varnisto-form .is-invalid');
        if (invalid && typeof invalid.focus === 'function') {
            invalid.focus();
        }
    }

    // The project's client scripts (js/events/*.js) queue their code; it runs once the page is
    // ready, each in turn, so that one that fails does not stop the others.
    function runEventScripts() {
        var queue = window.VarnistoEvents || [];
        var run = function (script) {
            try {
                script();
            } catch (e) {
                if (window.console) {
                    window.console.error(e);
                }
            }
        };
        queue.forEach(run);
        window.VarnistoEvents = { push: run };
    }

    // The Date/Time Picker extension: a field with picker settings gets flatpickr (a global
    // script of the project), with the extension's project and field settings.
    function startPickers() {
        if (typeof window.flatpickr !== 'function') {
            return;
        }
        document.querySelectorAll('input[data-varnisto-picker]').forEach(function (input) {
            var settings = {};
            try {
                settings = JSON.parse(input.getAttribute('data-varnisto-picker')) || {};
            } catch (e) {
                settings = {};
            }
            var options = { allowInput: true };
            if (settings.dateFormat) {
                options.dateFormat = String(settings.dateFormat);
            }
            if (settings.enableTime === true) {
                options.enableTime = true;
            }
            if (settings.weekNumbers === true) {
                options.weekNumbers = true;
            }
            ['minDate', 'maxDate'].forEach(function (name) {
                if (settings[name]) {
                    options[name] = String(settings[name]);
                }
            });
            var first = parseInt(settings.firstDayOfWeek, 10);
            if (!isNaN(first) && first >= 0 && first <= 6) {
                options.locale = { firstDayOfWeek: first };
            }
            window.flatpickr(input, options);
        });
    }

    // Custom tags that name a colour (the badge view tag) get it through the style object,
    // which the pages' content policy allows where a style attribute is not.
    function colourTags() {
        document.querySelectorAll('[data-colour]').forEach(function (element) {
            var colour = element.getAttribute('data-colour');
            if (/^#[0-9a-fA-F]{6}$/.test(colour)) {
                if (element.classList.contains('varnisto-badge')) {
                    element.style.backgroundColor = colour;
                    element.style.color = '#fff';
                } else {
                    element.style.accentColor = colour;
                }
            }
        });
    }

    // ---- charts: each canvas.varnisto-chart carries its chart as JSON (lib/ChartRenderer.php);
    // it becomes a Chart.js configuration, the chart's own configuration code (a script of
    // js/custom/ that registered itself through window.Varnisto.chartConfig) changes it, and
    // Chart.js draws it. A drawn canvas gets data-chart-drawn; a click on an element opens the
    // detail page with its category and series values.
    var CHART_PALETTE = ['#3c8dbc', '#f39c12', '#00a65a', '#dd4b39', '#605ca8', '#39cccc', '#ff851b',
        '#d81b60', '#3d9970', '#001f3f'];
    var BAR_TYPES = [1001, 1004, 2001, 2004, 3001, 3004];
    var HORIZONTAL_TYPES = [1004, 2004, 3004];
    var AREA_TYPES = [1003, 2003, 3003];
    var STACKED_TYPES = [3001, 3003, 3004, 4021];
    var COMBINATION_TYPES = [4001, 4021, 4031];
    var chartCode = {};
    var drawnCharts = {};

    function chartConfigCode(key, code) {
        if (typeof code === 'function') chartCode[key] = code;
    }

    // "#rrggbb" with the chart's opacity (0: not set, drawn opaque).
    function chartColour(hex, alpha) {
        var value = parseInt(hex.slice(1), 16);
        var opacity = alpha > 0 ? Math.min(alpha, 100) / 100 : 1;
        return 'rgba(' + (value >> 16 & 255) + ', ' + (value >> 8 & 255) + ', ' + (value & 255) + ', ' + opacity + ')';
    }

    function chartPalette(chart) {
        return chart.palette && chart.palette.length ? chart.palette : CHART_PALETTE;
    }

    function seriesKind(chart, index) {
        if (COMBINATION_TYPES.indexOf(chart.type) < 0) {
            if (BAR_TYPES.indexOf(chart.type) >= 0) return 'bar';
            return AREA_TYPES.indexOf(chart.type) >= 0 ? 'area' : 'line';
        }
        // A series field's series all show the one value field.
        var renderAs = (chart.renderAs || [])[chart.typeClass === 'seriesField' ? 0 : index] || 'Column';
        return renderAs === 'Line' ? 'line' : renderAs === 'Area' ? 'area' : 'bar';
    }

    function seriesDatasets(chart) {
        var palette = chartPalette(chart);
        var pie = chart.type === 1005 || chart.type === 1006;
        return chart.series.map(function (series, index) {
            var kind = seriesKind(chart, index);
            var colour = palette[index % palette.length];
            var dataset = { label: series.name, data: series.values.slice(), type: kind === 'bar' ? 'bar' : 'line',
                fill: kind === 'area', borderColor: chartColour(colour, 100),
                backgroundColor: chartColour(colour, chart.alpha || (kind === 'area' ? 50 : 0)) };
            if (pie) {
                // A pie's slices take the chart's own type and a colour each.
                delete dataset.type;
                dataset.fill = false;
                dataset.backgroundColor = chart.categories.map(function (c, i) {
                    return chartColour(palette[i % palette.length], chart.alpha);
                });
                dataset.borderColor = '#ffffff';
            }
            var axis = (chart.yAxes || [])[chart.typeClass === 'seriesField' ? 0 : index];
            if (chart.type === 4031 && axis === 2) dataset.yAxisID = 'y2';
            // 4021 stacks its columns; each line stands on its own.
            if (chart.type === 4021) dataset.stack = kind === 'bar' ? 'columns' : 'line' + index;
            return dataset;
        });
    }

    function candlestickDatasets(chart) {
        var palette = chartPalette(chart);
        var open = chart.series[0].values;
        var high = chart.series[1].values;
        var low = chart.series[2].values;
        var close = chart.series[3].values;
        var label = chart.series.map(function (s) { return s.name; }).join(' / ');
        return [{ label: label, type: 'candlestick', data: chart.categories.map(function (c, i) {
            return { x: i, o: open[i], h: high[i], l: low[i], c: close[i] };
        }), borderColors: { up: chartColour(palette[2 % palette.length], 100),
            down: chartColour(palette[3 % palette.length], 100), unchanged: chartColour(palette[0], 100) },
            backgroundColors: { up: chartColour(palette[2 % palette.length], chart.alpha || 50),
            down: chartColour(palette[3 % palette.length], chart.alpha || 50),
            unchanged: chartColour(palette[0], chart.alpha || 50) } }];
    }

    function axisTitle(text) {
        return { display: text !== '', text: text };
    }

    function chartScales(chart) {
        var stacked = STACKED_TYPES.indexOf(chart.type) >= 0;
        var horizontal = HORIZONTAL_TYPES.indexOf(chart.type) >= 0;
        var category = { type: 'category', title: axisTitle(chart.xTitle), stacked: stacked };
        var value = { title: axisTitle(chart.yTitle), stacked: stacked, beginAtZero: chart.typeClass !== 'candlestick' };
        var scales = horizontal ? { y: category, x: value } : { x: category, y: value };
        if (chart.type === 4031) {
            scales.y2 = { position: 'right', title: axisTitle(chart.y2Title), beginAtZero: true,
                grid: { drawOnChartArea: false } };
        }
        return scales;
    }

    // The detail page of a clicked element: the pairs of the drill-down name the parameters.
    function drilldownUrl(chart, categoryIndex, seriesIndex) {
        var target = chart.drilldown;
        if (!target || !target.page) return '';
        var query = target.pairs.map(function (pair) {
            var value = pair.role === 'series' ? chart.series[seriesIndex].name : chart.categories[categoryIndex];
            return encodeURIComponent(pair.param) + '=' + encodeURIComponent(value);
        });
        return target.page + (query.length ? '?' + query.join('&') : '');
    }

    function chartConfiguration(chart) {
        var pie = chart.type === 1005 || chart.type === 1006;
        var candlestick = chart.typeClass === 'candlestick';
        var config = {
            type: pie ? (chart.type === 1005 ? 'pie' : 'doughnut') : candlestick ? 'candlestick' : 'bar',
            data: { labels: chart.categories.slice(), datasets: candlestick ? candlestickDatasets(chart) :
                seriesDatasets(chart) },
            options: { responsive: true, maintainAspectRatio: chart.height <= 0, animation: false,
                indexAxis: HORIZONTAL_TYPES.indexOf(chart.type) >= 0 ? 'y' : 'x',
                plugins: { legend: { display: pie || chart.series.length > 1 },
                    title: { display: false } } }
        };
        if (!pie) config.options.scales = chartScales(chart);
        // A pie as wide as its box, twice as wide as high, like the other charts.
        else config.options.aspectRatio = 2;
        if (chart.drilldown && chart.drilldown.page) {
            config.options.onClick = function (event, elements) {
                if (!elements.length) return;
                var url = drilldownUrl(chart, elements[0].index, elements[0].datasetIndex);
                if (url !== '') window.location.href = url;
            };
        }
        // Where a chart's own options are merged, before the configuration code runs.
        mergeChartOptions(config, chart.options);
        return config;
    }

    function mergeChartOptions(target, options) {
        if (!options || typeof options !== 'object') return;
        Object.keys(options).forEach(function (name) {
            var value = options[name];
            if (value && typeof value === 'object' && !Array.isArray(value) && target[name] &&
                typeof target[name] === 'object' && !Array.isArray(target[name])) {
                mergeChartOptions(target[name], value);
            } else {
                target[name] = value;
            }
        });
    }

    // The browser's sorts of a "run time" chart: categories or category totals, ascending or
    // descending; 0 the order the page gave.
    function sortedChart(chart, sort) {
        var order = chart.categories.map(function (c, i) { return i; });
        var total = function (i) {
            return chart.series.reduce(function (sum, s) { return sum + (Number(s.values[i]) || 0); }, 0);
        };
        var compare = {
            1: function (a, b) { return String(chart.categories[a]).localeCompare(String(chart.categories[b]),
                undefined, { numeric: true }); },
            3: function (a, b) { return total(a) - total(b); }
        };
        if (sort === 1 || sort === 2) order.sort(compare[1]);
        if (sort === 3 || sort === 4) order.sort(compare[3]);
        if (sort === 2 || sort === 4) order.reverse();
        var copy = JSON.parse(JSON.stringify(chart));
        copy.categories = order.map(function (i) { return chart.categories[i]; });
        copy.series.forEach(function (s, n) {
            s.values = order.map(function (i) { return chart.series[n].values[i]; });
        });
        return copy;
    }

    function drawChart(canvas, chart) {
        if (typeof window.Chart !== 'function') return;
        var box = canvas.parentNode;
        if (chart.width > 0) box.style.maxWidth = chart.width + 'px';
        if (chart.height > 0) box.style.height = chart.height + 'px';
        if (chart.background !== '') box.style.backgroundColor = chart.background;
        box.style.position = 'relative';
        var config = chartConfiguration(chart);
        if (chartCode[chart.key]) chartCode[chart.key](config);
        if (drawnCharts[chart.key]) drawnCharts[chart.key].destroy();
        drawnCharts[chart.key] = new window.Chart(canvas, config);
        canvas.setAttribute('data-chart-drawn', '1');
    }

    function drawCharts() {
        Array.prototype.forEach.call(document.querySelectorAll('canvas.varnisto-chart[data-chart]'), function (canvas) {
            var chart;
            try {
                chart = JSON.parse(canvas.getAttribute('data-chart'));
            } catch (e) {
                return;
            }
            canvas.varnistoChart = chart;
            drawChart(canvas, chart);
        });
    }

    function sortChart(event) {
        var select = event.target.closest('select.varnisto-chart-sort');
        if (!select) return;
        var card = select.closest('.varnisto-chart-card');
        var canvas = card && card.querySelector('canvas.varnisto-chart');
        if (!canvas || !canvas.varnistoChart) return;
        drawChart(canvas, sortedChart(canvas.varnistoChart, Number(select.value)));
    }

    window.Varnisto = window.Varnisto || {};
    window.Varnisto.chartConfig = chartConfigCode;

    function ready() {
        focusFirstInvalid();
        startPickers();
        colourTags();
        startChoiceDropdowns();
        runEventScripts();
        drawCharts();
    }

    // A master's form with detail rows: "Add row" appends a row from the grid's template under
    // the next number, a new row's remove button takes it out again. The rows are posted with
    // the master's form; the count tells the page how many numbers to read.
    function editDetailRows(event) {
        var grid = event.target.closest('[data-varnisto-detail-grid]');
        if (!grid) {
            return;
        }
        var count = grid.querySelector('[data-varnisto-row-count]');
        if (event.target.closest('[data-varnisto-add-row]')) {
            var template = grid.querySelector('template[data-varnisto-row-template]');
            var n = parseInt(count.value, 10) || 0;
            var html = template.innerHTML.split('__n__').join(String(n));
            var body = grid.querySelector('tbody');
            body.insertAdjacentHTML('beforeend', html);
            startChoiceDropdowns(body.lastElementChild);
            count.value = String(n + 1);
            var first = body.lastElementChild && body.lastElementChild.querySelector('input');
            if (first) {
                first.focus();
            }
        } else if (event.target.closest('[data-varnisto-remove-row]')) {
            var row = event.target.closest('tr');
            if (row) {
                row.parentNode.removeChild(row);
            }
        }
    }

    // ---- table lookups. A lookup control carries the endpoint (data-lookup), its object and
    // input name; a cascade child names its parents' inputs in data-parents; data-autofill asks
    // for the chosen row's values; a forced TEXT lists matches while typing (data-typeahead).
    function lookupUrl(control, action, values) {
        var query = ['object=' + encodeURIComponent(control.getAttribute('data-object')),
            'field=' + encodeURIComponent(control.getAttribute('data-field')),
            'action=' + action];
        Object.keys(values).forEach(function (name) {
            query.push(encodeURIComponent(name) + '=' + encodeURIComponent(values[name]));
        });
        return control.getAttribute('data-lookup') + '?' + query.join('&');
    }

    function lookupGet(url) {
        return window.fetch(url, { credentials: 'same-origin', headers: { Accept: 'application/json' } })
            .then(function (response) {
                if (!response.ok) {
                    throw new Error('The lookup answered ' + response.status);
                }
                return response.json();
            });
    }

    // The value of a named input of the form: a select's, a checked radio's, a text box's.
    function inputValue(form, name) {
        var element = form && form.elements[name];
        if (!element) {
            return '';
        }
        if (element.length !== undefined && element.tagName !== 'SELECT') {
            for (var i = 0; i < element.length; ++i) {
                if (element[i].checked) {
                    return element[i].value;
                }
            }
            return '';
        }
        return element.value || '';
    }

    function parentValues(control) {
        var values = {};
        var parents = (control.getAttribute('data-parents') || '').split(',').filter(Boolean);
        parents.forEach(function (name, i) {
            values['p' + i] = inputValue(control.form || control.closest('form'), name);
        });
        return values;
    }

    function fillOptions(control, options) {
        if (control.tagName === 'SELECT') {
            var keep = control.multiple ? null : control.options[0];
            while (control.options.length > 0) {
                control.remove(0);
            }
            if (keep && keep.value === '') {
                control.add(keep);
            }
            options.forEach(function (option) {
                control.add(new window.Option(option.label, option.value));
            });
            control.dispatchEvent(new window.Event('change', { bubbles: true }));
            return;
        }
        // RADIO and CHECKBOX: rebuilt as the page drew them, with the field's custom attributes.
        var type = control.getAttribute('data-type') || (control.querySelector('input') || {}).type || 'radio';
        var first = control.querySelector('input');
        var name = first ? first.name.replace(/\[\]$/, '') : control.id;
        var custom = JSON.parse(control.getAttribute('data-varnisto-option-attributes') || '{}');
        while (control.firstChild) {
            control.removeChild(control.firstChild);
        }
        var id = control.id;
        options.forEach(function (option, i) {
            var item = document.createElement('div');
            item.className = 'custom-control custom-' + type;
            var input = document.createElement('input');
            Object.keys(custom).forEach(function (attribute) {
                input.setAttribute(attribute, custom[attribute] === true ? '' : custom[attribute]);
            });
            input.type = type;
            input.className = 'custom-control-input' + (custom['class'] ? ' ' + custom['class'] : '');
            input.id = id + '_' + i;
            input.name = type === 'radio' ? name : name + '[]';
            input.value = option.value;
            var label = document.createElement('label');
            label.className = 'custom-control-label';
            label.htmlFor = input.id;
            label.textContent = option.label;
            item.appendChild(input);
            item.appendChild(label);
            control.appendChild(item);
        });
        nameChosenChoices({ target: control });
    }

    function reloadChildren(event) {
        var changed = event.target;
        var form = changed && changed.form;
        if (!form || !changed.name || !window.fetch) {
            return;
        }
        var name = changed.name.replace(/\[\]$/, '');
        form.querySelectorAll('[data-parents]').forEach(function (child) {
            if (child === changed || child.getAttribute('data-parents').split(',').indexOf(name) < 0) {
                return;
            }
            lookupGet(lookupUrl(child, 'options', parentValues(child))).then(function (answer) {
                fillOptions(child, answer.options || []);
            }, function () {});
        });
    }

    function autoFill(event) {
        var control = event.target.closest('[data-autofill]');
        var form = event.target.form;
        if (!control || !form || !window.fetch) {
            return;
        }
        var value = inputValue(form, control.getAttribute('data-field'));
        if (value === '') {
            return;
        }
        var values = parentValues(control);
        values.value = value;
        lookupGet(lookupUrl(control, 'fill', values)).then(function (answer) {
            var fill = answer.fill || {};
            Object.keys(fill).forEach(function (name) {
                var target = form.elements[name];
                if (target && target.value !== undefined) {
                    target.value = fill[name];
                }
            });
        }, function () {});
    }

    var typeAheadTimer = null;
    function typeAhead(event) {
        var input = event.target;
        if (!input.matches || !input.matches('[data-typeahead]') || !window.fetch) {
            return;
        }
        window.clearTimeout(typeAheadTimer);
        typeAheadTimer = window.setTimeout(function () {
            var values = parentValues(input);
            values.q = input.value;
            lookupGet(lookupUrl(input, 'options', values)).then(function (answer) {
                var list = document.getElementById(input.getAttribute('list'));
                if (!list) {
                    return;
                }
                while (list.firstChild) {
                    list.removeChild(list.firstChild);
                }
                (answer.options || []).forEach(function (option) {
                    var item = document.createElement('option');
                    item.value = option.value;
                    item.label = option.label;
                    item.textContent = option.label;
                    list.appendChild(item);
                });
            }, function () {});
        }, 150);
    }

    // Bootstrap ignores 'hide' while a modal is still in a transition (opening, or its backdrop
    // fading in), so the close is tried again until the modal has settled.
    function closeModal($, modal) {
        if (!$ || !$.fn || !$.fn.modal) {
            return;
        }
        var instance = $(modal).data('bs.modal');
        if (!instance || !instance._isShown) {
            return;
        }
        if (instance._isTransitioning) {
            window.setTimeout(function () {
                closeModal($, modal);
            }, 50);
            return;
        }
        $(modal).modal('hide');
    }

    // "Add new" opens the lookup's modal; its Add button posts the modal's inputs with the
    // form's token, and the new option is added to the control and chosen.
    function addOption(event) {
        var $ = window.jQuery;
        var opener = event.target.closest('[data-add-option]');
        if (opener && $ && $.fn && $.fn.modal) {
            $(document.getElementById(opener.getAttribute('data-add-option'))).modal('show');
            return;
        }
        var save = event.target.closest('[data-add-save]');
        if (!save || !window.fetch) {
            return;
        }
        var control = document.getElementById(save.getAttribute('data-add-save'));
        var modal = save.closest('.modal');
        var form = save.closest('form');
        var body = new window.FormData();
        body.append('token', form && form.elements.token ? form.elements.token.value : '');
        modal.querySelectorAll('[data-name]').forEach(function (input) {
            input.classList.remove('is-invalid');
            body.append(input.getAttribute('data-name'), input.value);
        });
        var alert = modal.querySelector('.alert');
        window.fetch(lookupUrl(control, 'add', {}), { method: 'POST', body: body, credentials: 'same-origin',
            headers: { Accept: 'application/json' } })
            .then(function (response) {
                return response.json().then(function (answer) {
                    return { ok: response.ok, answer: answer };
                });
            })
            .then(function (result) {
                var answer = result.answer || {};
                if (answer.option) {
                    if (control.tagName === 'SELECT') {
                        var option = new window.Option(answer.option.label, answer.option.value, true, true);
                        control.add(option);
                        control.value = answer.option.value;
                        control.dispatchEvent(new window.Event('change', { bubbles: true }));
                    }
                    modal.querySelectorAll('[data-name]').forEach(function (input) {
                        input.value = '';
                    });
                    alert.classList.add('d-none');
                    closeModal($, modal);
                    return;
                }
                Object.keys(answer.errors || {}).forEach(function (name) {
                    var input = modal.querySelector('[data-name="' + name + '"]');
                    if (input) {
                        input.classList.add('is-invalid');
                        input.nextElementSibling.textContent = answer.errors[name];
                    }
                });
                if (answer.error) {
                    alert.textContent = answer.error;
                    alert.classList.remove('d-none');
                }
            }, function () {});
    }

    // A link marked data-varnisto-modal (modal view, add, edit and search) shows its page's card
    // in a Bootstrap modal instead of leaving the list; the card's form posts as on its own page.
    // Without Bootstrap's modal, or when the page cannot be fetched, the link is followed.
    function openPageModal(event) {
        var $ = window.jQuery;
        var link = event.target.closest('a[data-varnisto-modal]');
        if (!link || !$ || !$.fn || !$.fn.modal || !window.fetch || event.ctrlKey || event.metaKey) {
            return;
        }
        event.preventDefault();
        window.fetch(link.href, { credentials: 'same-origin', headers: { Accept: 'text/html' } })
            .then(function (response) {
                if (!response.ok) {
                    throw new Error('The page answered ' + response.status);
                }
                return response.text();
            })
            .then(function (html) {
                var page = new window.DOMParser().parseFromString(html, 'text/html');
                var card = page.querySelector('section.content .card');
                if (!card) {
                    throw new Error('The page has no card');
                }
                var modal = document.getElementById('varnisto-page-modal');
                if (!modal) {
                    modal = document.createElement('div');
                    modal.id = 'varnisto-page-modal';
                    modal.className = 'modal fade';
                    modal.setAttribute('tabindex', '-1');
                    modal.setAttribute('role', 'dialog');
                    modal.innerHTML = '<div class="modal-dialog modal-lg" role="document"><div class="modal-content">' +
                        '<div class="modal-header"><h5 class="modal-title"></h5><button type="button" class="close" ' +
                        'data-dismiss="modal"><span aria-hidden="true">&times;</span></button></div>' +
                        '<div class="modal-body p-0"></div></div></div>';
                    document.body.appendChild(modal);
                }
                var title = page.querySelector('section.content-header h1');
                modal.querySelector('.modal-title').textContent = title ? title.textContent : '';
                var body = modal.querySelector('.modal-body');
                body.textContent = '';
                card.classList.add('mb-0');
                body.appendChild(document.importNode(card, true));
                $(modal).modal('show');
                startPickers();
                startChoiceDropdowns(body);
            })
            .catch(function () {
                window.location.href = link.href;
            });
    }

    // The login form opened in a modal (an account link marked data-varnisto-modal="account")
    // comes back to the page it was opened on, unless the login page named one.
    function returnHereAfterLogin(event) {
        var form = event.target;
        var back = form && form.closest && form.closest('#varnisto-page-modal') &&
            form.querySelector('input[name="return"]');
        if (back && back.value === '') {
            var here = window.location.pathname.split('/').pop();
            back.value = /\.php$/.test(here) ? here + window.location.search : '';
        }
    }

    // The list's page-size selector (views/pager.php) reloads the list with the chosen size.
    function choosePageSize(event) {
        var select = event.target;
        if (select && select.matches && select.matches('select[data-varnisto-page-size]') && select.form) {
            select.form.submit();
        }
    }

    // A crosstab's year choice (views/crosstab.php) reloads the report with the chosen year.
    function chooseReportYear(event) {
        var select = event.target;
        if (select && select.matches && select.matches('select.varnisto-year-choice') && select.form) {
            select.form.submit();
        }
    }

    // ---- client-side checks: the rules Validation.php writes as attributes (required,
    // data-varnisto-validate with its min and max, pattern) are checked before the form posts;
    // a refused field shows its data-varnisto-message as the server would. The server checks
    // again whatever the browser let through.
    var CLIENT_PATTERNS = {
        INTEGER: /^[+-]?\d+$/,
        FLOAT: /^[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?$/,
        TIME: /^([01]?\d|2[0-3]):[0-5]\d(:[0-5]\d)?$/,
        GUID: /^\{?[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\}?$/i,
        USPHONE: /^(\(\d{3}\) ?|\d{3}[ .-]?)\d{3}[ .-]?\d{4}$/,
        USZIP: /^\d{5}(-\d{4})?$/,
        USSSN: /^\d{3}-?\d{2}-?\d{4}$/,
        EMAIL: /^[^\s@]+@[^\s@]+\.[^\s@]+$/,
        // Only the shape: a date in the locale's order is read by the server.
        DATE: /^\d{1,4}[-/.]\d{1,2}[-/.]\d{1,4}([ T]\d{1,2}:\d{2}(:\d{2})?)?$/
    };

    function clientNumber(text) {
        var normal = String(text).trim().replace(',', '.');
        return normal !== '' && isFinite(Number(normal)) ? Number(normal) : null;
    }

    function isCardNumber(text) {
        if (!/^\d[\d -]*\d$/.test(text)) {
            return false;
        }
        var digits = text.replace(/\D/g, '');
        if (digits.length < 13 || digits.length > 19) {
            return false;
        }
        var sum = 0;
        for (var i = 0; i < digits.length; ++i) {
            var digit = Number(digits.charAt(digits.length - 1 - i));
            if (i % 2 === 1) {
                digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
            }
            sum += digit;
        }
        return sum % 10 === 0;
    }

    function matchesPattern(input, text) {
        var source = input.getAttribute('pattern');
        if (!source) {
            return true;
        }
        try {
            return new RegExp('^(?:' + source + ')$', 'u').test(text);
        } catch (e) {
            return true; // a pattern the browser cannot compile is left to the server
        }
    }

    function passesType(input, text) {
        var type = input.getAttribute('data-varnisto-validate') || '';
        if (CLIENT_PATTERNS[type]) {
            return CLIENT_PATTERNS[type].test(text);
        }
        if (type === 'CREDITCARD') {
            return isCardNumber(text);
        }
        if (type === 'RANGE') {
            var value = clientNumber(text);
            var low = clientNumber(input.getAttribute('data-varnisto-min') || '');
            var high = clientNumber(input.getAttribute('data-varnisto-max') || '');
            return value !== null && (low === null || value >= low) && (high === null || value <= high);
        }
        return true;
    }

    // The message of a field that fails its checks, null when it passes.
    function clientMessage(input) {
        if (input.type === 'file') {
            return fileMessage(input);
        }
        var text = String(input.value || '').trim();
        var message = input.getAttribute('data-varnisto-message') || '';
        if (input.validity && input.validity.badInput) {
            return message;
        }
        if (text === '') {
            return input.hasAttribute('required') ? (input.getAttribute('data-varnisto-required') || message) : null;
        }
        if (input.hasAttribute('data-varnisto-strength') &&
                passwordScore(input.value) < Number(input.getAttribute('data-varnisto-strength'))) {
            return input.getAttribute('data-varnisto-strength-message') || message;
        }
        if (!input.hasAttribute('data-varnisto-message')) {
            return null;
        }
        return passesType(input, text) && matchesPattern(input, text) ? null : message;
    }

    // The checks Upload.php makes again: the number of files, the field's size limit and the
    // allowed extensions (by the last part of the name; the server looks at every part).
    function fileMessage(input) {
        var files = Array.prototype.slice.call(input.files || []);
        var max = Number(input.getAttribute('data-varnisto-max-files') || 0);
        if (max > 0 && files.length > max) {
            return input.getAttribute('data-varnisto-max-files-message');
        }
        var maxSize = Number(input.getAttribute('data-varnisto-max-size') || 0);
        if (maxSize > 0 && files.some(function (file) { return file.size > maxSize; })) {
            return input.getAttribute('data-varnisto-max-size-message');
        }
        var allowed = (input.getAttribute('data-varnisto-allowed') || '').split(',').filter(Boolean);
        var refused = allowed.length > 0 && files.some(function (file) {
            var dot = file.name.lastIndexOf('.');
            return dot < 1 || allowed.indexOf(file.name.slice(dot + 1).toLowerCase()) < 0;
        });
        return refused ? input.getAttribute('data-varnisto-allowed-message') : null;
    }

    // ---- the password options (lib/PasswordStrength.php, which scores the same way): 0 below 8
    // characters, else a point for the length (two from 12, three from 16) and one for each kind
    // of character after the first, at most 4.
    function passwordScore(password) {
        var length = Array.from(password).length;
        if (length < 8) {
            return 0;
        }
        var kinds = [/\p{Ll}/u, /\p{Lu}/u, /\p{Nd}/u, /[^\p{Ll}\p{Lu}\p{Nd}]/u].filter(function (kind) {
            return kind.test(password);
        }).length;
        var points = length >= 16 ? 3 : (length >= 12 ? 2 : 1);
        return Math.min(4, points + Math.max(0, kinds - 1));
    }

    var STRENGTH_COLOURS = ['bg-danger', 'bg-danger', 'bg-warning', 'bg-success', 'bg-success'];

    function showStrength(input) {
        var meter = document.querySelector('[data-varnisto-strength-for="' + input.id + '"]');
        var label = document.querySelector('[data-varnisto-strength-text="' + input.id + '"]');
        if (!meter) {
            return;
        }
        var bar = meter.querySelector('.progress-bar');
        var score = passwordScore(input.value);
        var levels = [];
        try {
            levels = JSON.parse(input.getAttribute('data-varnisto-strength-levels') || '[]');
        } catch (e) {
            levels = [];
        }
        bar.style.width = input.value === '' ? '0' : ((score + 1) * 20) + '%';
        bar.setAttribute('aria-valuenow', String(score));
        STRENGTH_COLOURS.forEach(function (colour) { bar.classList.remove(colour); });
        bar.classList.add(STRENGTH_COLOURS[score]);
        if (label) {
            label.textContent = input.value === '' ? '' : (levels[score] || '');
        }
    }

    function meterPassword(event) {
        var input = event.target;
        if (input && input.matches && input.matches('input[data-varnisto-strength]')) {
            showStrength(input);
        }
    }

    // Sixteen characters from the four kinds, at least one of each, drawn by the browser's
    // cryptographic random numbers (without a bias of the modulo).
    var PASSWORD_KINDS = ['abcdefghijkmnopqrstuvwxyz', 'ABCDEFGHJKLMNPQRSTUVWXYZ', '23456789', '!#$%&*+-=?@_~'];

    function randomIndex(limit) {
        var value = new Uint32Array(1);
        var ceiling = Math.floor(0x100000000 / limit) * limit;
        do {
            window.crypto.getRandomValues(value);
        } while (value[0] >= ceiling);
        return value[0] % limit;
    }

    function newPassword() {
        var all = PASSWORD_KINDS.join('');
        var chars = PASSWORD_KINDS.map(function (kind) { return kind.charAt(randomIndex(kind.length)); });
        while (chars.length < 16) {
            chars.push(all.charAt(randomIndex(all.length)));
        }
        for (var i = chars.length - 1; i > 0; --i) {
            var j = randomIndex(i + 1);
            var swap = chars[i];
            chars[i] = chars[j];
            chars[j] = swap;
        }
        return chars.join('');
    }

    // The generate button fills its password input and shows the password, so that it can be
    // noted down before the form is saved.
    function generatePassword(event) {
        var button = event.target.closest && event.target.closest('button[data-varnisto-generate]');
        var input = button && document.getElementById(button.getAttribute('data-varnisto-generate'));
        if (!input || !window.crypto || !window.crypto.getRandomValues) {
            return;
        }
        input.type = 'text';
        input.value = newPassword();
        input.dispatchEvent(new Event('input', { bubbles: true }));
        input.dispatchEvent(new Event('change', { bubbles: true }));
    }

    // ---- radio buttons and check boxes in a dropdown (views/choice_control.php): the button
    // names the chosen labels; the menu's least width and greatest height come from the data
    // attributes (through the style object, which the content policy allows); a click on a
    // check box leaves the menu open for the next one.
    function startChoiceDropdowns(root) {
        (root || document).querySelectorAll('.varnisto-choice-dropdown').forEach(function (dropdown) {
            if (dropdown.hasAttribute('data-varnisto-started')) {
                return;
            }
            dropdown.setAttribute('data-varnisto-started', '1');
            var menu = dropdown.querySelector('.dropdown-menu');
            var minWidth = dropdown.getAttribute('data-varnisto-dropdown-min-width');
            var maxHeight = dropdown.getAttribute('data-varnisto-dropdown-max-height');
            if (minWidth) {
                menu.style.minWidth = Number(minWidth) + 'px';
            }
            if (maxHeight) {
                menu.style.maxHeight = Number(maxHeight) + 'px';
                menu.style.overflowY = 'auto';
            }
            menu.addEventListener('click', function (event) {
                if (menu.querySelector('input[type="checkbox"]')) {
                    event.stopPropagation();
                }
            });
        });
    }

    function nameChosenChoices(event) {
        var dropdown = event.target.closest && event.target.closest('.varnisto-choice-dropdown');
        var toggle = dropdown && dropdown.querySelector('.varnisto-dropdown-toggle');
        if (!toggle) {
            return;
        }
        var labels = [];
        dropdown.querySelectorAll('input:checked').forEach(function (input) {
            var label = dropdown.querySelector('label[for="' + input.id + '"]');
            labels.push(label ? label.textContent : input.value);
        });
        toggle.textContent = labels.length > 0 ? labels.join(', ') :
            (dropdown.getAttribute('data-varnisto-please-select') || '');
    }

    function showClientMessage(input, message) {
        var feedback = input.nextElementSibling;
        if (!feedback || !feedback.classList.contains('invalid-feedback')) {
            feedback = document.createElement('div');
            feedback.className = 'invalid-feedback';
            input.parentNode.insertBefore(feedback, input.nextSibling);
        }
        input.classList.toggle('is-invalid', message !== null);
        if (message !== null) {
            feedback.textContent = message;
        }
    }

    // The inputs the browser checks: those with validation rules, file inputs and passwords
    // whose strength is checked.
    var CHECKED_INPUTS = '[data-varnisto-message], input[type="file"][data-varnisto-allowed], ' +
        'input[data-varnisto-strength]';

    function checkField(event) {
        var input = event.target;
        if (input && input.matches && input.matches(CHECKED_INPUTS) && input.closest('.varnisto-form')) {
            showClientMessage(input, clientMessage(input));
        }
    }

    // While the user types, a field already marked wrong is checked again, so that its message
    // goes as soon as the value is right; a field not marked yet waits for its change.
    function recheckInvalidField(event) {
        var input = event.target;
        if (input && input.classList && input.classList.contains('is-invalid')) {
            checkField(event);
        }
    }

    function checkForm(event) {
        var form = event.target;
        if (!form || !form.matches || !form.matches('form.varnisto-form')) {
            return;
        }
        var first = null;
        form.querySelectorAll(CHECKED_INPUTS).forEach(function (input) {
            var message = clientMessage(input);
            showClientMessage(input, message);
            if (message !== null && first === null) {
                first = input;
            }
        });
        if (first) {
            event.preventDefault();
            openInvalidPage(first);
            first.focus();
        }
    }

    // A multi-page form (views/form_pages.php) opens the page of the first field the server or
    // the browser refused, so that its message shows.
    function openInvalidPage(field) {
        var pane = field && field.closest ? field.closest('.varnisto-form-page') : null;
        if (!pane || !pane.id) return;
        var tab = document.querySelector('[data-varnisto-page-tab="' + pane.id + '"]');
        if (tab && window.jQuery) {
            if (tab.getAttribute('data-toggle') === 'collapse') window.jQuery(pane).collapse('show');
            else window.jQuery(tab).tab('show');
        }
    }

    function openRefusedPage() {
        var invalid = document.querySelector('.varnisto-form-pages .is-invalid');
        if (invalid) openInvalidPage(invalid);
    }

    document.addEventListener('invalid', function (event) {
        openInvalidPage(event.target);
    }, true);
    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', openRefusedPage);
    } else {
        openRefusedPage();
    }
    document.addEventListener('submit', checkForm);
    document.addEventListener('change', checkField);
    document.addEventListener('input', recheckInvalidField);
    document.addEventListener('input', meterPassword);
    document.addEventListener('click', generatePassword);
    document.addEventListener('change', nameChosenChoices);
    document.addEventListener('change', choosePageSize);
    document.addEventListener('click', openPageModal);
    document.addEventListener('submit', returnHereAfterLogin, true);
    document.addEventListener('change', reloadChildren);
    document.addEventListener('change', autoFill);
    document.addEventListener('input', typeAhead);
    document.addEventListener('click', addOption);
    document.addEventListener('click', editDetailRows);
    document.addEventListener('click', openDeleteModal);
    document.addEventListener('click', openEmailModal);
    document.addEventListener('change', sortChart);
    document.addEventListener('change', chooseReportYear);
    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', ready);
    } else {
        ready();
    }
}());
