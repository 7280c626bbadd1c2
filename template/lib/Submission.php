<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The one-time id of an add form, so that a form sent twice (a double click, a post sent again
 * after a lost answer) adds one record. The form carries a new id; the first post of the id
 * claims it in the session before it writes and keeps its answer (the page it redirects to and
 * the message) once the record is added; a later post of the same id writes nothing and gives
 * the same answer, waiting while the first one is still at work. A post that adds nothing gives
 * the id back, so that the form shown again can be sent with it. A post without an id (a form
 * of an older page) is taken as before.
 */
final class Submission
{
    public const INPUT = 'v_submission';
    private const SESSION = 'varnisto_submissions';
    /** The most ids a session keeps; the oldest go first. */
    private const KEPT = 30;
    /** Seconds after which a claim whose request never ended (it was killed) is given up. */
    private const ABANDONED = 60;
    private const WAIT_STEP = 50000;

    public static function newId(): string
    {
        return \bin2hex(\random_bytes(16));
    }

    /** The id the post carries, or null. */
    public static function posted(Request $request): ?string
    {
        $id = $request->post(self::INPUT, 32);
        return \is_string($id) && \preg_match('/^[0-9a-f]{32}$/', $id) ? $id : null;
    }

    /**
     * Claims $id for this post: null when the post may write, else the answer of the post that
     * claimed it first (['url' => page, 'flash' => message or null]), once that one has it.
     */
    public static function claim(Session $session, string $id): ?array
    {
        while (true) {
            $first = $session->change(self::SESSION, static function (&$entries) use ($id): ?array {
                $entries = \is_array($entries) ? $entries : [];
                $entry = $entries[$id] ?? null;
                if (\is_array($entry) && (isset($entry['url']) || (int)($entry['since'] ?? 0) > \time() - self::ABANDONED)) {
                    return $entry;
                }
                unset($entries[$id]);
                $entries[$id] = ['since' => \time()];
                $entries = \array_slice($entries, -self::KEPT, null, true);
                return null;
            });
            if ($first === null || isset($first['url'])) {
                return $first;
            }
            \usleep(self::WAIT_STEP);
        }
    }

    /** The answer of the post that claimed $id, for the posts of the same id after it. */
    public static function answered(Session $session, string $id, string $url, ?string $flash): void
    {
        $session->change(self::SESSION, static function (&$entries) use ($id, $url, $flash): void {
            $entries = \is_array($entries) ? $entries : [];
            $entries[$id] = ['url' => $url, 'flash' => $flash];
        });
    }

    /** Gives a claimed id back: its post added nothing. */
    public static function release(Session $session, string $id): void
    {
        $session->change(self::SESSION, static function (&$entries) use ($id): void {
            if (\is_array($entries)) {
                unset($entries[$id]);
            }
        });
    }
}
