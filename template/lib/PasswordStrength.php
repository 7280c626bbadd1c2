<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The password options of a PASSWORD field's control ('control' 'passwordStrength' and
 * 'generatePassword'): a meter of the typed password's strength, which the server checks as the
 * browser does (js/varnisto.js scores the same way), and a button that makes a strong password.
 *
 * A password's score is 0 ("Very weak") to 4 ("Very strong"): 0 below MIN_LENGTH characters,
 * else one point for the length (two from 12 characters, three from 16) and one for each kind
 * of character after the first (lower-case letters, capitals, digits, anything else). A
 * password below ACCEPTED is refused.
 */
final class PasswordStrength
{
    public const MIN_LENGTH = 8;
    public const ACCEPTED = 2;
    public const TOO_WEAK = 'Please choose a stronger password.';
    public const GENERATE = 'Generate password';
    /** The phrase ids of the scores, from 0. */
    public const LEVELS = ['PasswordVeryWeak', 'PasswordWeak', 'PasswordFair', 'PasswordStrong', 'PasswordVeryStrong'];

    public static function checks(array $field): bool
    {
        return ($field['editTag'] ?? '') === 'PASSWORD' && !empty($field['control']['passwordStrength']);
    }

    public static function generates(array $field): bool
    {
        return ($field['editTag'] ?? '') === 'PASSWORD' && !empty($field['control']['generatePassword']);
    }

    public static function score(string $password): int
    {
        $length = (int)\preg_match_all('/./su', $password);
        if ($length < self::MIN_LENGTH) {
            return 0;
        }
        $kinds = 0;
        foreach (['/\p{Ll}/u', '/\p{Lu}/u', '/\p{Nd}/u', '/[^\p{Ll}\p{Lu}\p{Nd}]/u'] as $kind) {
            $kinds += \preg_match($kind, $password) === 1 ? 1 : 0;
        }
        $points = $length >= 16 ? 3 : ($length >= 12 ? 2 : 1);
        return \min(4, $points + \max(0, $kinds - 1));
    }

    /** The message for a typed password the field refuses, null when it passes or is not checked. */
    public static function problem(array $field, string $password): ?string
    {
        return self::checks($field) && self::score($password) < self::ACCEPTED ? self::TOO_WEAK : null;
    }

    /** The input's attributes for the browser's meter and check. */
    public static function attributes(array $field): array
    {
        if (!self::checks($field)) {
            return [];
        }
        $language = Language::current();
        return [
            'data-varnisto-strength' => (string)self::ACCEPTED,
            'data-varnisto-strength-levels' => Html::json(\array_map([$language, 'phrase'], self::LEVELS)),
            'data-varnisto-strength-message' => $language->translate(self::TOO_WEAK),
        ];
    }

    /** The meter and the generate button under the input; nothing when the field has neither. */
    public static function tools(array $field, string $inputId): SafeHtml
    {
        $parts = [];
        if (self::checks($field)) {
            $parts[] = Html::tag('div', ['class' => 'progress varnisto-strength mt-1', 'data-varnisto-strength-for' => $inputId],
                Html::tag('div', ['class' => 'progress-bar', 'role' => 'progressbar', 'aria-valuemin' => '0',
                    'aria-valuemax' => '4', 'aria-valuenow' => '0'], ''));
            $parts[] = Html::tag('small', ['class' => 'form-text text-muted varnisto-strength-text',
                'data-varnisto-strength-text' => $inputId], '');
        }
        if (self::generates($field)) {
            $parts[] = Html::tag('button', ['type' => 'button', 'class' => 'btn btn-sm btn-outline-secondary mt-1 varnisto-generate',
                'data-varnisto-generate' => $inputId], Language::current()->translate(self::GENERATE));
        }
        return Html::join($parts);
    }
}
