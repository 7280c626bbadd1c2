<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The CAPTCHA of add and edit pages (and of login and registration): a challenge of our own,
 * drawn with GD as a picture inside the page, kept in the session for one form and one use.
 * The answer is compared with hash_equals against a hash of the expected text; a wrong, missing
 * or reused answer fails, and the form is shown again with a new challenge.
 */
final class Captcha
{
    public const WRONG = 'Please enter the characters shown in the picture.';
    public const INPUT = 'captcha';
    public const ID_INPUT = 'captcha_id';
    private const SESSION_KEY = 'varnisto_captcha';
    // No letters that look alike (0/O, 1/l/I).
    private const ALPHABET = 'abcdefghjkmnpqrstuvwxyz23456789';
    private const KEEP = 20;

    /** Whether the page of that kind ('add', 'edit') asks the challenge. */
    public static function required(App $app, string $kind): bool
    {
        return isset($app->app['extensions']['CAPTCHA']) &&
            !empty($app->object[$kind === 'edit' ? 'captchaEdit' : 'captchaAdd']);
    }

    /** A new challenge kept in the session: [id, answer text]. */
    public static function issue(int $length = 5): array
    {
        $length = \max(4, \min(8, $length));
        $answer = '';
        for ($i = 0; $i < $length; ++$i) {
            $answer .= self::ALPHABET[\random_int(0, \strlen(self::ALPHABET) - 1)];
        }
        $id = \bin2hex(\random_bytes(16));
        self::withSession(static function (array &$session) use ($id, $answer): void {
            $list = (array)($session[self::SESSION_KEY] ?? []);
            $list[$id] = \hash('sha256', $answer);
            // Only the latest challenges stay: a form left open long ago asks again.
            $session[self::SESSION_KEY] = \array_slice($list, -self::KEEP, null, true);
        });
        return [$id, $answer];
    }

    /** Checks the posted answer and takes the challenge out of the session, right or wrong. */
    public static function verify(?string $id, ?string $answer): bool
    {
        if ($id === null || $answer === null || !\preg_match('/^[0-9a-f]{32}$/', $id)) {
            return false;
        }
        $expected = null;
        self::withSession(static function (array &$session) use ($id, &$expected): void {
            $list = (array)($session[self::SESSION_KEY] ?? []);
            $expected = isset($list[$id]) && \is_string($list[$id]) ? $list[$id] : null;
            unset($list[$id]);
            $session[self::SESSION_KEY] = $list;
        });
        $typed = \strtolower(\trim($answer));
        return $expected !== null && $typed !== '' && \hash_equals($expected, \hash('sha256', $typed));
    }

    /** The posted answer of a request. */
    public static function passes(Request $request): bool
    {
        return self::verify($request->post(self::ID_INPUT), $request->post(self::INPUT));
    }

    /** The control of the form: the picture, the hidden id and the answer box with its error. */
    public static function control(App $app, ?string $error): array
    {
        $length = (int)($app->app['extensions']['CAPTCHA']['settings']['length'] ?? 5);
        $noise = (bool)($app->app['extensions']['CAPTCHA']['settings']['noise'] ?? true);
        [$id, $answer] = self::issue($length);
        $invalid = $error !== null ? ' is-invalid' : '';
        $html = Html::join([
            Html::tag('img', ['src' => self::picture($answer, $noise), 'alt' => 'CAPTCHA',
                'class' => 'varnisto-captcha mb-2 d-block', 'width' => 160, 'height' => 50]),
            Html::tag('input', ['type' => 'hidden', 'name' => self::ID_INPUT, 'value' => $id]),
            Html::tag('input', ['type' => 'text', 'class' => 'form-control' . $invalid, 'id' => self::INPUT,
                'name' => self::INPUT, 'autocomplete' => 'off', 'required' => true]),
            $error !== null ? Html::tag('div', ['class' => 'invalid-feedback'],
                Language::current()->translate($error)) : '',
        ]);
        return ['field' => ['caption' => 'CAPTCHA', 'name' => self::INPUT], 'id' => self::INPUT, 'hidden' => false,
            'checkbox' => false, 'html' => $html];
    }

    /** The answer drawn as a PNG data address (the page's policy allows data: pictures). */
    public static function picture(string $answer, bool $noise = true): string
    {
        if (!\function_exists('imagecreatetruecolor')) {
            throw new \RuntimeException('The CAPTCHA needs PHP\'s GD extension (php-gd).');
        }
        $image = \imagecreatetruecolor(160, 50);
        \imagefilledrectangle($image, 0, 0, 159, 49, \imagecolorallocate($image, 245, 245, 245));
        if ($noise) {
            for ($i = 0; $i < 6; ++$i) {
                $grey = \random_int(150, 210);
                \imageline($image, \random_int(0, 159), \random_int(0, 49), \random_int(0, 159),
                    \random_int(0, 49), \imagecolorallocate($image, $grey, $grey, $grey));
            }
        }
        $ink = \imagecolorallocate($image, 40, 40, 90);
        for ($i = 0, $n = \strlen($answer); $i < $n; ++$i) {
            \imagestring($image, 5, 12 + $i * 18 + \random_int(-2, 2), 16 + \random_int(-6, 6), $answer[$i], $ink);
        }
        \ob_start();
        \imagepng($image);
        $png = (string)\ob_get_clean();
        \imagedestroy($image);
        return 'data:image/png;base64,' . \base64_encode($png);
    }

    private static function withSession(callable $change): void
    {
        $started = false;
        if (\session_status() !== PHP_SESSION_ACTIVE) {
            if (\PHP_SAPI === 'cli') {
                $_SESSION = $_SESSION ?? [];
            } else {
                \session_start(['use_strict_mode' => true, 'use_only_cookies' => true, 'use_trans_sid' => false,
                    'cookie_httponly' => true, 'cookie_samesite' => 'Lax',
                    'cookie_secure' => (!empty($_SERVER['HTTPS']) && $_SERVER['HTTPS'] !== 'off')]);
                $started = true;
            }
        }
        $change($_SESSION);
        if ($started) {
            \session_write_close();
        }
    }
}
