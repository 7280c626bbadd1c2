<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The Email export of a list (the object's description "emailExport": enabled, and the export
 * type "ALL" or "PAGE"): the list's records as an HTML table mailed to one typed address, with
 * the subject and a message the user gives. GET <list>?export=email shows the form (the list's
 * modal holds the same form); POST with the session's token sends it. "SELECTED" exports the
 * page, as there is nothing to select on the list yet.
 */
final class EmailExport
{
    public const SENT = 'The email was sent.';
    public const NOT_SENT = 'The email could not be sent.';
    public const BAD_ADDRESS = 'Not a valid email address.';
    /** The most rows an "ALL" export mails. */
    public const MAX_ROWS = 1000;
    private const SUBJECT_LIMIT = 200;
    private const MESSAGE_LIMIT = 4000;

    public static function enabled(App $app): bool
    {
        return !empty($app->object['emailExport']['enabled']);
    }

    /** Whether the request asks the list for its Email export. */
    public static function requested(App $app, Request $request): bool
    {
        return self::enabled($app) && $request->query('export') === 'email';
    }

    /** Whether the export takes every row found rather than the page. */
    public static function exportsAll(App $app): bool
    {
        return ($app->object['emailExport']['type'] ?? '') === 'ALL';
    }

    /** The query that the export's form posts to, from the list's state. */
    public static function query(array $state): array
    {
        return ['export' => 'email'] + \array_filter($state, static fn($v) => $v !== '' && $v !== null);
    }

    /**
     * Answers the export request with the list's fields and shown rows: the form, or on a post
     * the mail and a redirect to the list.
     *
     * @param callable $render   (string view, array variables, ?array alert): prints the page
     * @param callable $redirect (string url, string flash)
     */
    public static function answer(App $app, Request $request, Session $session, array $list,
        callable $render, callable $redirect): void
    {
        $caption = (string)($app->object['caption'] ?? $app->object['name'] ?? '');
        $form = ['recipient' => '', 'subject' => $caption, 'message' => ''];
        $variables = ['action' => Html::url($list['listFile'], self::query($list['state'])),
            'back' => Html::url($list['listFile'], $list['state']), 'errors' => []];
        if (!$request->isPost()) {
            $render('email_export', $variables + ['values' => $form, 'token' => $session->token()], null);
            return;
        }
        if (!$session->isValidToken($request->post('token', 256))) {
            throw new HttpError(403, HttpError::FORBIDDEN);
        }
        $form = [
            'recipient' => \trim((string)$request->post('recipient', 320)),
            // A subject is one line: line breaks never reach the mail's headers.
            'subject' => \trim((string)\preg_replace('/[\r\n]+/', ' ',
                (string)$request->post('subject', self::SUBJECT_LIMIT))),
            'message' => (string)$request->post('message', self::MESSAGE_LIMIT),
        ];
        $variables += ['values' => $form, 'token' => $session->token()];
        try {
            Mailer::checkAddress($form['recipient']);
        } catch (MailError $e) {
            $render('email_export', ['errors' => ['recipient' => self::BAD_ADDRESS]] + $variables, null);
            return;
        }
        $body = (new View())->render('email_table', ['caption' => $caption, 'fields' => $list['fields'],
            'rows' => $list['rows'], 'dialect' => $list['dialect'], 'message' => $form['message']]);
        try {
            Mailer::fromSettings((array)($app->app['mail'] ?? []), $app->config)
                ->send($form['recipient'], $form['subject'] !== '' ? $form['subject'] : $caption, $body, true);
        } catch (MailError $e) {
            \error_log('Varnisto: the email export was not sent: ' . $e->getMessage());
            $render('email_export', $variables, ['type' => 'danger', 'text' => self::NOT_SENT]);
            return;
        }
        $redirect(Html::url($list['listFile'], $list['state']), self::SENT);
    }
}
