<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Form;

/** What the add and edit pages share: showing the form with its values, errors and alert. */
abstract class FormPage extends Page
{
    protected const CORRECT = 'Please correct the marked fields.';
    /** The detail grids shown below the fields (MasterDetailGrid::grids()). */
    protected array $detailGrids = [];

    /**
     * @param array $values  field name => value for the controls
     * @param array $errors  field name => message next to the field
     * @param array $key     k_<param> => text, hidden in the form (edit)
     * @param array $others  field name => the value another user saved meanwhile (a conflict)
     */
    protected function showForm(string $kind, array $fields, array $values, array $errors, array $key,
        ?array $alert, array $actionQuery = [], array $others = []): void
    {
        $controls = [];
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            $html = \Varnisto\Lookup\Pages::control($this->app, $field, $values[$name] ?? null,
                $errors[$name] ?? null, $values, 'lookup.php')
                ?? Form::control($field, $values[$name] ?? null, $errors[$name] ?? null);
            $controls[] = [
                'field' => $field,
                'id' => Form::inputName($field),
                'hidden' => ($field['editTag'] ?? '') === 'HIDDEN' && empty($field['readOnly']),
                'checkbox' => Form::isCheckbox($field),
                'html' => \array_key_exists($name, $others) ? \Varnisto\Html::join([$html, self::otherValue($others[$name])])
                    : $html,
            ];
        }
        if (\Varnisto\Captcha::required($this->app, $kind)) {
            $controls[] = \Varnisto\Captcha::control($this->app, $errors[\Varnisto\Captcha::INPUT] ?? null);
        }
        if ($errors && $alert === null) {
            $alert = ['type' => 'danger', 'text' => self::CORRECT];
        }
        $action = $kind === 'add' ? 'Add' : 'Edit';
        $this->render('form', [
            'controls' => $controls,
            'action' => $this->pageFile($kind) ?? '',
            'actionQuery' => $actionQuery,
            'key' => $key,
            'token' => $this->session()->token(),
            'back' => $this->backUrl(),
            'grids' => $this->detailGrids,
            'multipart' => (bool)\array_filter($fields, [\Varnisto\Upload::class, 'applies']),
            'dialect' => $this->table()->db()->dialect(),
            'pages' => \Varnisto\Paging::formPages($this->app->object, $kind),
        ], $this->kindCaption($action), [$this->objectCrumb(), [$action, null]], 200, $alert);
    }

    /** The note under a control with the value another user saved meanwhile. */
    private static function otherValue($value): \Varnisto\SafeHtml
    {
        $language = \Varnisto\Language::current();
        if (\is_bool($value)) {
            $text = $language->phrase($value ? 'Yes' : 'No');
        } else {
            $text = $value === null || $value === '' ? $language->phrase('EmptyValue') : (string)$value;
        }
        return \Varnisto\Html::tag('small', ['class' => 'form-text text-danger varnisto-stored'],
            $language->phrase('SavedByOther', $text));
    }

    /** The confirm step of a checked post (ConfirmStep); $hidden: the key and hash of an edit. */
    protected function showConfirm(string $kind, array $fields, array $input, array $hidden): void
    {
        if (\Varnisto\InlineRows::posted($this->request)) {
            $hidden[\Varnisto\InlineRows::MARK] = '1';
        }
        $action = $kind === 'add' ? 'Add' : 'Edit';
        $this->render('confirm', \Varnisto\ConfirmStep::view($fields, $input, $this->request, $hidden, $this->app) + [
            'action' => $this->pageFile($kind) ?? '',
            'token' => $this->session()->token(),
        ], $this->kindCaption($action), [$this->objectCrumb(), [$action, null]]);
    }
}
