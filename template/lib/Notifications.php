<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The mails of objects with TblSendMailOnAdd, TblSendMailOnEdit or TblSendMailOnDelete: after the
 * write committed, the project's recipient gets the record's values. A mail that cannot be sent
 * goes to the server's log (never with the password) and leaves the write as it is.
 */
final class Notifications
{
    private const FLAGS = ['add' => 'onAdd', 'edit' => 'onEdit', 'delete' => 'onDelete'];
    private const SUBJECTS = ['add' => 'Record added', 'edit' => 'Record changed',
        'delete' => 'Record deleted'];

    /** Whether a write of that kind ('add', 'edit', 'delete') on the page's object mails. */
    public static function wants(App $app, string $what): bool
    {
        $flag = self::FLAGS[$what] ?? '';
        return $flag !== '' && !empty($app->object['mail'][$flag])
            && (string)($app->app['mail']['recipient'] ?? '') !== '';
    }

    public static function written(App $app, string $what, array $values): void
    {
        if (!self::wants($app, $what)) {
            return;
        }
        $mail = (array)($app->app['mail'] ?? []);
        $recipient = (string)($mail['recipient'] ?? '');
        $caption = (string)($app->object['caption'] ?? $app->object['name'] ?? '');
        $subject = Language::current()->translate(self::SUBJECTS[$what]) . ': ' . $caption;
        $lines = [$subject, ''];
        foreach ((array)($app->object['fields'] ?? []) as $field) {
            $name = (string)($field['name'] ?? '');
            if (\array_key_exists($name, $values)) {
                $value = $values[$name];
                $lines[] = (string)($field['caption'] ?? $name) . ': '
                    . (\is_scalar($value) ? (string)$value : '');
            }
        }
        try {
            Mailer::fromSettings($mail, $app->config)->send($recipient,
                \preg_replace('/[\r\n]+/', ' ', $subject),
                \implode("\n", $lines));
        } catch (MailError $error) {
            \error_log('Varnisto: the notification mail was not sent: ' . $error->getMessage());
        }
    }
}
