<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A checked registration waiting for its confirm step, kept in the session (on the server),
 * never in the page: the form's values without the typed passwords, and the password only as
 * the value the user table stores (its hash with "hashed"). The confirm form carries nothing
 * but a random id; the draft is given once, to the post that names it, within LIFETIME seconds.
 * A session keeps one draft: a newer registration replaces it.
 */
final class RegistrationDraft
{
    private const KEY = 'varnisto_registration';
    /** Seconds a draft waits for its confirm step. */
    public const LIFETIME = 1800;

    /** Keeps $values and the stored form of the password; returns the id the confirm form carries. */
    public static function keep(Session $session, array $values, string $storedPassword, int $now): string
    {
        $id = \bin2hex(\random_bytes(16));
        $session->setValue(self::KEY, ['id' => $id, 'time' => $now, 'values' => $values,
            'password' => $storedPassword]);
        return $id;
    }

    /**
     * The draft of $id as [values, stored password], removed as it is taken; null for an id that
     * is not the session's draft, or a draft older than LIFETIME (which is dropped).
     */
    public static function take(Session $session, string $id, int $now): ?array
    {
        $draft = $session->value(self::KEY);
        if (!\is_array($draft)) {
            return null;
        }
        $current = $now - (int)($draft['time'] ?? 0) <= self::LIFETIME;
        $named = $id !== '' && \is_string($draft['id'] ?? null) && \hash_equals($draft['id'], $id);
        if ($named || !$current) {
            $session->setValue(self::KEY, null);
        }
        return $named && $current ? [(array)($draft['values'] ?? []), (string)($draft['password'] ?? '')] : null;
    }
}
