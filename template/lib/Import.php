<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Importing records from a CSV file: UTF-8, comma-separated, the first row naming the fields.
 * Every row is checked by the add form's rules before any SQL; then all rows are inserted in
 * one transaction, so that a file is imported whole or not at all. Values are bound.
 */
final class Import
{
    /** The largest file taken, in bytes. */
    public const MAX_BYTES = 2097152;
    /** The most rows one file brings. */
    public const MAX_ROWS = 10000;

    /**
     * The fields a file may fill: the add form's, without read-only fields and uploads, and a
     * key field that the database does not number.
     */
    public static function fields(Table $table): array
    {
        $keys = \array_filter($table->keyFields(), static fn(array $f) => empty($f['autoIncrement']));
        return \array_values(\array_filter(Table::union(Form::shownFields($table, 'add'), $keys),
            static fn(array $f) => empty($f['readOnly']) && !Upload::applies($f)));
    }

    /**
     * The file's rows as [header fields, rows of texts (by field name), the line of each row].
     * Throws InvalidArgumentException with the sentence to show.
     */
    public static function parse(string $csv, array $fields): array
    {
        if (\strlen($csv) > self::MAX_BYTES) {
            throw new \InvalidArgumentException('The file is too large.');
        }
        if (\strncmp($csv, "\xEF\xBB\xBF", 3) === 0) {
            $csv = \substr($csv, 3);
        }
        if (!\preg_match('//u', $csv)) {
            throw new \InvalidArgumentException('The file is not UTF-8 text.');
        }
        $stream = \fopen('php://temp', 'w+');
        \fwrite($stream, $csv);
        \rewind($stream);
        $header = \fgetcsv($stream, 0, ',', '"', '');
        if (!\is_array($header) || $header === [null]) {
            throw new \InvalidArgumentException('The file has no header row.');
        }
        $byName = [];
        foreach ($fields as $field) {
            $byName[\mb_strtolower((string)$field['name'])] = $field;
        }
        $columns = [];
        $seen = [];
        foreach ($header as $name) {
            $name = \trim((string)$name);
            $field = $byName[\mb_strtolower($name)] ?? null;
            if ($field === null) {
                throw new \InvalidArgumentException(Language::current()->phrase('ImportColumnUnknown', $name));
            }
            if (isset($seen[$field['name']])) {
                throw new \InvalidArgumentException(Language::current()->phrase('ImportColumnTwice', $name));
            }
            $seen[$field['name']] = true;
            $columns[] = $field;
        }
        $rows = [];
        $lines = [];
        $line = 1;
        while (($record = \fgetcsv($stream, 0, ',', '"', '')) !== false) {
            ++$line;
            if ($record === [null]) {
                continue;
            }
            if (\count($rows) >= self::MAX_ROWS) {
                throw new \InvalidArgumentException(Language::current()->phrase('ImportTooManyRows', (string)self::MAX_ROWS));
            }
            if (\count($record) !== \count($columns)) {
                throw new \InvalidArgumentException(Language::current()->phrase('ImportLineValues', (string)$line,
                    (string)\count($record), (string)\count($columns)));
            }
            $row = [];
            foreach ($columns as $i => $field) {
                $row[(string)$field['name']] = (string)$record[$i];
            }
            $rows[] = $row;
            $lines[] = $line;
        }
        \fclose($stream);
        if (!$rows) {
            throw new \InvalidArgumentException('The file has no rows to import.');
        }
        return [$columns, $rows, $lines];
    }

    /**
     * Inserts every row in one transaction; the first row that fails rolls all back and throws
     * ImportFailed naming its line. $around runs one insert between the record events.
     *
     * @param callable|null $around function (array $write, callable $insert)
     */
    public static function write(Table $table, array $writes, array $lines, ?callable $around = null): int
    {
        $line = 0;
        try {
            $table->db()->transaction(static function () use ($table, $writes, $lines, $around, &$line) {
                $insert = static fn(array $values) => $table->insert($values);
                foreach ($writes as $i => $write) {
                    $line = $lines[$i];
                    $around !== null ? $around($write, $insert) : $insert($write);
                }
            });
        } catch (\PDOException $e) {
            throw new ImportFailed($line, $e);
        }
        return \count($writes);
    }

    /**
     * Each row as the add form would write it: [writes, errors], an error naming its line and
     * field. The fields are the file's columns. $refine adds the add page's further checks to
     * a row's read form (its fields' rules, its lookups' offered values).
     *
     * @param callable|null $refine function (array &$form, Request $row): void
     */
    public static function check(array $columns, array $rows, array $lines, array $defaults,
        ?callable $refine = null): array
    {
        $writes = [];
        $errors = [];
        foreach ($rows as $i => $row) {
            $post = [];
            foreach ($columns as $field) {
                $post[Form::inputName($field)] = $row[(string)$field['name']];
            }
            $request = new Request([], $post, ['REQUEST_METHOD' => 'POST']);
            $form = Form::readAdd($columns, $request, $defaults);
            if ($refine !== null) {
                $refine($form, $request);
            }
            foreach ($form['errors'] as $name => $message) {
                $caption = '';
                foreach ($columns as $field) {
                    if ((string)$field['name'] === (string)$name) {
                        $caption = (string)$field['caption'];
                    }
                }
                $errors[] = \sprintf('Line %d, %s: %s', $lines[$i], $caption, Language::current()->translate($message));
            }
            $writes[] = $form['write'];
        }
        return [$writes, $errors];
    }
}
