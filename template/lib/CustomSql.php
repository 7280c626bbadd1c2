<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The project's own SQL inside the runtime's statements: a custom view's SELECT read as a derived
 * table, and a custom field's expression selected, sorted and searched in place of a column.
 * Both texts come from the description (the project), never from a request; a request's values
 * stay bound. A text that holds a second statement is refused before it reaches the database.
 */
final class CustomSql
{
    /** The alias of a custom view's derived table. */
    public const ALIAS = 'varnisto_custom_view';

    /** `(<sql>) <alias>` for the FROM part. */
    public static function derivedTable(string $sql, Dialect $dialect): string
    {
        // The line break keeps a trailing line comment from swallowing the parenthesis.
        return '(' . self::single($sql) . "\n) " . $dialect->quoteIdentifier(self::ALIAS);
    }

    /** A custom field's expression in parentheses. */
    public static function expression(array $field): string
    {
        return '(' . self::single((string)$field['expression']) . "\n)";
    }

    public static function isCustomField(array $field): bool
    {
        return \trim((string)($field['expression'] ?? '')) !== '';
    }

    /**
     * The text without the semicolons that end it; a semicolon outside a literal, a quoted name
     * or a comment anywhere else is a second statement, and the text is refused.
     */
    public static function single(string $sql): string
    {
        $text = \rtrim($sql);
        while ($text !== '' && \substr($text, -1) === ';') {
            $text = \rtrim(\substr($text, 0, -1));
        }
        $length = \strlen($text);
        for ($i = 0; $i < $length; ++$i) {
            $c = $text[$i];
            if ($c === "'" || $c === '"' || $c === '`' || $c === '[') {
                $close = $c === '[' ? ']' : $c;
                for (++$i; $i < $length; ++$i) {
                    if ($text[$i] === $close) {
                        if ($i + 1 < $length && $text[$i + 1] === $close && $close !== ']') {
                            ++$i; // a doubled quote stays inside
                            continue;
                        }
                        break;
                    }
                    if ($text[$i] === '\\' && $close === "'") {
                        ++$i; // MySQL's escaped quote; elsewhere it only skips one letter more
                    }
                }
            } elseif ($c === '-' && ($text[$i + 1] ?? '') === '-') {
                $end = \strpos($text, "\n", $i);
                $i = $end === false ? $length : $end;
            } elseif ($c === '#' ) {
                $end = \strpos($text, "\n", $i);
                $i = $end === false ? $length : $end;
            } elseif ($c === '/' && ($text[$i + 1] ?? '') === '*') {
                $end = \strpos($text, '*/', $i + 2);
                $i = $end === false ? $length : $end + 1;
            } elseif ($c === ';') {
                throw new \LogicException('The project\'s SQL holds more than one statement.');
            }
        }
        if (\trim($text) === '') {
            throw new \LogicException('The project\'s SQL is empty.');
        }
        return $text;
    }
}
