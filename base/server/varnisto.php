<?php
// The connection script of Varnisto: lists the databases, schemas and tables of a MySQL or
// PostgreSQL server and runs SQL for the program when the program cannot reach the database
// directly. It takes POST requests only, each with the access key, and answers with an XML
// document (root "varnisto").

declare(strict_types=1);

require __DIR__ . '/varnisto-connect.php';

varnisto_require_key();

const VARNISTO_SCRIPT_VERSION = '2021';

ob_start();

function varnisto_reply(callable $fill): void
{
    $doc = new DOMDocument('1.0', 'utf-8');
    $root = $doc->appendChild($doc->createElement('varnisto'));
    $root->setAttribute('version', VARNISTO_SCRIPT_VERSION);
    $root->appendChild($doc->createElement('phpversion'))->appendChild($doc->createTextNode(PHP_VERSION));
    try {
        $fill($doc, $root);
    } catch (Throwable $e) {
        $message = $e instanceof VarnistoRefused || $e instanceof PDOException
            ? $e->getMessage() : 'The request failed.';
        $error = $root->appendChild($doc->createElement('error'));
        $error->appendChild($doc->createTextNode($message));
    }
    $xml = $doc->saveXML();
    if (strlen($xml) > (int)varnisto_config()['max_reply_bytes']) {
        $doc = new DOMDocument('1.0', 'utf-8');
        $root = $doc->appendChild($doc->createElement('varnisto'));
        $root->setAttribute('version', VARNISTO_SCRIPT_VERSION);
        $root->appendChild($doc->createElement('error'))
            ->appendChild($doc->createTextNode('The reply is larger than max_reply_bytes of varnisto-config.php.'));
        $xml = $doc->saveXML();
    }
    ob_end_clean(); // nothing may come before "<?xml"
    header('Content-Type: text/xml; charset=utf-8');
    header('Cache-Control: no-store');
    echo $xml;
}

function varnisto_text(DOMDocument $doc, DOMElement $parent, string $tag, string $text): DOMElement
{
    $element = $parent->appendChild($doc->createElement($tag));
    $element->appendChild($doc->createTextNode($text));
    return $element;
}

function varnisto_param(string $name): string
{
    $value = $_POST[$name] ?? '';
    return is_string($value) ? $value : '';
}

function varnisto_kind(): string
{
    $type = strtolower(varnisto_param('dbtype'));
    if ($type === 'mysql') {
        return 'mysql';
    }
    if ($type === 'postgresql') {
        return 'pgsql';
    }
    throw new VarnistoRefused('Only MySQL and PostgreSQL databases are served.');
}

function varnisto_names(PDO $pdo, string $sql, array $params = []): array
{
    $statement = $pdo->prepare($sql);
    $statement->execute($params);
    return $statement->fetchAll(PDO::FETCH_COLUMN, 0);
}

function varnisto_databases(PDO $pdo, string $kind): array
{
    return $kind === 'mysql'
        ? varnisto_names($pdo, 'SELECT SCHEMA_NAME FROM information_schema.SCHEMATA ORDER BY SCHEMA_NAME')
        : varnisto_names($pdo, 'SELECT datname FROM pg_database WHERE NOT datistemplate AND datallowconn ORDER BY datname');
}

function varnisto_schemas(PDO $pdo, string $kind): array
{
    if ($kind === 'mysql') {
        return varnisto_databases($pdo, $kind);
    }
    return varnisto_names($pdo, "SELECT nspname FROM pg_namespace WHERE nspname <> 'information_schema' "
        . "AND nspname NOT LIKE 'pg\\_%' ORDER BY nspname");
}

// The JDBC type number of a column type.
function varnisto_jdbc_type(string $type): int
{
    $type = strtolower($type);
    $map = [
        'tinyint' => -6, 'smallint' => 5, 'mediumint' => 4, 'int' => 4, 'integer' => 4, 'bigint' => -5,
        'serial' => 4, 'bigserial' => -5, 'decimal' => 3, 'numeric' => 2, 'float' => 6, 'real' => 7,
        'double' => 8, 'double precision' => 8, 'bit' => -7, 'boolean' => 16, 'char' => 1,
        'character' => 1, 'varchar' => 12, 'character varying' => 12, 'text' => -1, 'tinytext' => -1,
        'mediumtext' => -1, 'longtext' => -1, 'date' => 91, 'time' => 92, 'datetime' => 93,
        'timestamp' => 93, 'timestamp without time zone' => 93, 'timestamp with time zone' => 93,
        'blob' => -4, 'longblob' => -4, 'bytea' => -4, 'binary' => -2, 'varbinary' => -3,
        'enum' => 12, 'set' => 12, 'json' => -1, 'jsonb' => -1, 'uuid' => 1,
    ];
    return $map[$type] ?? 1111;
}

function varnisto_tables(DOMDocument $doc, DOMElement $root, PDO $pdo, string $kind, string $schema): void
{
    $tables = $root->appendChild($doc->createElement('tables'));
    varnisto_text($doc, $tables, 'dbquote', $kind === 'mysql' ? '`' : '"');
    if ($kind === 'mysql') {
        $schemaSql = 'DATABASE()';
        $params = [];
    } else {
        $schemaSql = '?';
        $params = [$schema === '' ? 'public' : $schema];
    }
    $list = $pdo->prepare("SELECT table_name, table_type FROM information_schema.tables "
        . "WHERE table_schema = $schemaSql ORDER BY table_name");
    $list->execute($params);
    $objects = $list->fetchAll(PDO::FETCH_NUM);
    $keys = $pdo->prepare("SELECT k.table_name, k.column_name, c.constraint_type "
        . "FROM information_schema.table_constraints c JOIN information_schema.key_column_usage k "
        . "ON k.constraint_name = c.constraint_name AND k.table_schema = c.table_schema "
        . "AND k.table_name = c.table_name WHERE c.table_schema = $schemaSql "
        . "AND c.constraint_type IN ('PRIMARY KEY', 'UNIQUE')");
    $keys->execute($params);
    $primary = [];
    $unique = [];
    foreach ($keys->fetchAll(PDO::FETCH_NUM) as [$table, $column, $type]) {
        if ($type === 'PRIMARY KEY') {
            $primary[$table][$column] = true;
        } else {
            $unique[$table][$column] = true;
        }
    }
    $columnSql = $kind === 'mysql'
        ? "SELECT table_name, column_name, data_type, column_type, character_maximum_length, "
            . "numeric_precision, numeric_scale, is_nullable, column_default, extra "
            . "FROM information_schema.columns WHERE table_schema = DATABASE() "
            . "ORDER BY table_name, ordinal_position"
        : "SELECT table_name, column_name, data_type, udt_name, character_maximum_length, "
            . "numeric_precision, numeric_scale, is_nullable, column_default, is_identity "
            . "FROM information_schema.columns WHERE table_schema = ? "
            . "ORDER BY table_name, ordinal_position";
    $columns = $pdo->prepare($columnSql);
    $columns->execute($params);
    $byTable = [];
    foreach ($columns->fetchAll(PDO::FETCH_NUM) as $row) {
        $byTable[$row[0]][] = $row;
    }
    foreach ($objects as [$name, $type]) {
        $table = $tables->appendChild($doc->createElement('table'));
        $table->setAttribute('name', (string)$name);
        $view = stripos((string)$type, 'VIEW') !== false;
        $table->setAttribute('tabletype', $view ? 'VIEW' : 'TABLE');
        $fields = $table->appendChild($doc->createElement('fields'));
        foreach ($byTable[$name] ?? [] as [$t, $column, $dataType, $fullType, $length, $precision,
                     $scale, $nullable, $default, $extra]) {
            $field = $fields->appendChild($doc->createElement('field'));
            $lower = strtolower((string)$fullType);
            $auto = $kind === 'mysql'
                ? stripos((string)$extra, 'auto_increment') !== false
                : ($extra === 'YES' || str_starts_with((string)$default, 'nextval('));
            $valueList = '';
            if ($kind === 'mysql' && preg_match('/^(enum|set)\((.*)\)$/i', (string)$fullType, $m)) {
                $valueList = $m[2];
            }
            $attributes = [
                'name' => $column, 'table' => $name, 'type' => $dataType,
                'jdbctype' => (string)varnisto_jdbc_type((string)$dataType),
                'size' => (string)(int)($length ?? $precision ?? 0),
                'precision' => (string)(int)($precision ?? 0), 'scale' => (string)(int)($scale ?? 0),
                'unsigned' => str_contains($lower, 'unsigned') ? 'true' : 'false',
                'zerofill' => str_contains($lower, 'zerofill') ? 'true' : 'false',
                'binary' => preg_match('/blob|binary|bytea/', $lower) ? 'true' : 'false',
                'valuelist' => $valueList,
                'null' => $nullable === 'YES' ? 'true' : 'false',
                'primarykey' => isset($primary[$name][$column]) ? 'true' : 'false',
                'default' => (string)($default ?? ''),
                'autoincrement' => $auto ? 'true' : 'false',
                'uniquekey' => isset($unique[$name][$column]) ? 'true' : 'false',
                'readonly' => $view || $auto ? 'true' : 'false',
            ];
            foreach ($attributes as $attribute => $value) {
                $field->setAttribute($attribute, (string)$value);
            }
        }
    }
}

function varnisto_use_schema(PDO $pdo, string $kind, string $schema): void
{
    if ($kind === 'pgsql' && $schema !== '') {
        $statement = $pdo->prepare('SELECT set_config(\'search_path\', ?, false)');
        $statement->execute(['"' . str_replace('"', '""', $schema) . '"']);
    }
}

if (($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST') {
    varnisto_reply(function (): void {
        throw new VarnistoRefused('This script answers POST requests only.');
    });
    exit;
}

varnisto_reply(function (DOMDocument $doc, DOMElement $root): void {
    $kind = varnisto_kind();
    $command = varnisto_param('cmd');
    if (!in_array($command, ['db', 'schema', 'test', 'exec', 'vw', 'execs'], true)) {
        throw new VarnistoRefused('Unknown command.');
    }
    $pdo = varnisto_connect($kind, varnisto_param('host'), varnisto_param('port'),
        varnisto_param('user'), varnisto_param('password'), varnisto_param('db'));
    if ($kind === 'mysql') {
        varnisto_text($doc, $root, 'mysqlversion', (string)$pdo->getAttribute(PDO::ATTR_SERVER_VERSION));
    }
    $schema = varnisto_param('schema');
    switch ($command) {
        case 'db':
        case 'schema':
            $databases = $root->appendChild($doc->createElement('databases'));
            $names = $command === 'db' ? varnisto_databases($pdo, $kind) : varnisto_schemas($pdo, $kind);
            foreach ($names as $name) {
                varnisto_text($doc, $databases, 'database', (string)$name);
            }
            break;
        case 'test':
            varnisto_tables($doc, $root, $pdo, $kind, $schema);
            break;
        case 'exec':
            varnisto_use_schema($pdo, $kind, $schema);
            $count = $pdo->exec(varnisto_param('sql'));
            varnisto_text($doc, $root, 'result', (string)(int)$count);
            break;
        case 'vw':
        case 'execs':
            varnisto_use_schema($pdo, $kind, $schema);
            $row = $pdo->query(varnisto_param('sql'))->fetch(PDO::FETCH_NUM);
            if ($row !== false) {
                // A view's definition is the second column of SHOW CREATE VIEW.
                $value = $command === 'vw' && count($row) > 1 ? $row[1] : $row[0];
                varnisto_text($doc, $root, 'result', (string)$value);
            }
            break;
    }
});
