<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The confirm step of the add, edit and multi-update pages: the checked post is shown read-only
 * (the view "confirm") with the post again as hidden inputs; Confirm (confirm=1) writes, Back
 * (back=1) shows the form with the input kept. Nothing is written before Confirm, and every
 * post, the confirmed one included, is checked in full again (token and values).
 */
final class ConfirmStep
{
    /** Text shown for a password instead of the typed value. */
    private const MASK = '********';

    /**
     * Whether a checked post of a page whose option ('addConfirm', 'editConfirm',
     * 'multiUpdateConfirm') is on is still to be confirmed. A form with an upload, detail rows
     * or a CAPTCHA ($notCarried) is written at once: a file, the detail rows and a CAPTCHA
     * answer (good once) do not travel in hidden inputs.
     */
    public static function pending(array $object, string $option, Request $request, array $fields,
        bool $notCarried = false): bool
    {
        if (empty($object['options'][$option]) || $request->post('confirm') === '1') {
            return false;
        }
        return !$notCarried && !\array_filter($fields, [Upload::class, 'applies']);
    }

    /** Whether the post is the confirm step's Back. */
    public static function back(Request $request): bool
    {
        return $request->post('back') !== null;
    }

    /**
     * The confirm view's variables for the fields' post: rows ([caption, text]) from the read
     * input, hidden (name => text) and lists (name => texts) from the post as it came, so the
     * confirmed post reads exactly as this one did.
     *
     * @param array $input  Form's input (field name => value)
     * @param array $hidden other inputs to carry (key, hash, markers)
     * @param ?App  $app    the page's application, so that a lookup field shows its label
     */
    public static function view(array $fields, array $input, Request $request, array $hidden, ?App $app = null): array
    {
        $shown = $app !== null ? Lookup\Pages::shownRows($app, $fields, [$input])[0] : $input;
        $rows = [];
        $lists = [];
        foreach ($fields as $field) {
            if (!empty($field['readOnly'])) {
                continue;
            }
            $name = (string)$field['name'];
            $inputName = Form::inputName($field);
            try {
                $text = $request->post($inputName);
                if ($text !== null) {
                    $hidden[$inputName] = $text;
                }
            } catch (HttpError $e) {
                $lists[$inputName] = $request->postList($inputName) ?? [];
            }
            if (($field['editTag'] ?? '') === 'HIDDEN') {
                continue;
            }
            $value = $shown[$name] ?? null;
            if (($field['editTag'] ?? '') === 'PASSWORD') {
                $value = $value === null || $value === '' ? '' : self::MASK;
            } elseif (\is_bool($value)) {
                $value = Language::current()->phrase($value ? 'Yes' : 'No');
            }
            $rows[] = [(string)$field['caption'], (string)$value];
        }
        return ['rows' => $rows, 'hidden' => $hidden, 'lists' => $lists];
    }
}
