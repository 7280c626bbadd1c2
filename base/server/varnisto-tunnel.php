<?php
// The HTTP tunnel of Varnisto: runs the program's database requests on a MySQL or PostgreSQL
// server that only the web server can reach. Every request carries the access key (see
// varnisto-connect.php); without it the answer is 403. A plain GET answers
// "Varnisto HttpTunnel 1"; a POST carries one JSON request and gets one JSON answer:
//   {"connection": {"kind": "mysql"|"pgsql", "host", "port", "user", "password", "database",
//    "schema"}, "action": "query"|"execute"|"batch"|"tables"|"ping", "sql", "params": [...],
//    "statements": [{"sql", "params"}, ...]}
// answered by {"ok": true, "serverVersion", "columns": [{"name", "nativeType", "size",
// "precision", "scale"}], "rows": [[...]], "rowsAffected"} or {"ok": false, "error"}. Values are
// JSON strings, numbers or null; bytes that are not UTF-8 travel as {"base64": "..."}.

declare(strict_types=1);

require __DIR__ . '/varnisto-connect.php';

varnisto_require_key();

const VARNISTO_TUNNEL_BANNER = 'Varnisto HttpTunnel 1';

ob_start();

function tunnel_answer(array $answer): void
{
    $json = json_encode($answer, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_PRESERVE_ZERO_FRACTION);
    if ($json === false) {
        $json = json_encode(['ok' => false, 'error' => 'The answer could not be encoded.']);
    }
    if (strlen($json) > (int)varnisto_config()['max_reply_bytes']) {
        $json = json_encode(['ok' => false,
            'error' => 'The answer is larger than max_reply_bytes of varnisto-config.php.']);
    }
    ob_end_clean();
    header('Content-Type: application/json; charset=utf-8');
    header('Cache-Control: no-store');
    echo $json;
}

function tunnel_value(mixed $value): mixed
{
    if (is_resource($value)) {
        $value = stream_get_contents($value);
    }
    if (is_string($value) && !mb_check_encoding($value, 'UTF-8')) {
        return ['base64' => base64_encode($value)];
    }
    return $value;
}

function tunnel_param(mixed $value): mixed
{
    if (is_array($value) && isset($value['base64']) && is_string($value['base64'])) {
        return base64_decode($value['base64'], true);
    }
    if (is_bool($value)) {
        return $value ? 1 : 0;
    }
    if ($value === null || is_int($value) || is_float($value) || is_string($value)) {
        return $value;
    }
    throw new VarnistoRefused('A bound value must be a text, a number or null.');
}

function tunnel_bind(PDOStatement $statement, array $params): void
{
    foreach (array_values($params) as $i => $param) {
        $value = tunnel_param($param);
        $type = PDO::PARAM_STR;
        if ($value === null) {
            $type = PDO::PARAM_NULL;
        } elseif (is_int($value)) {
            $type = PDO::PARAM_INT;
        } elseif (is_float($value)) {
            $value = (string)$value;
        }
        $statement->bindValue($i + 1, $value, $type);
    }
}

function tunnel_run(PDO $pdo, string $sql, array $params): PDOStatement
{
    $statement = $pdo->prepare($sql);
    tunnel_bind($statement, $params);
    $statement->execute();
    return $statement;
}

function tunnel_columns(PDOStatement $statement): array
{
    $columns = [];
    for ($i = 0; $i < $statement->columnCount(); ++$i) {
        $meta = $statement->getColumnMeta($i) ?: [];
        $columns[] = [
            'name' => (string)($meta['name'] ?? ''),
            'nativeType' => (string)($meta['native_type'] ?? ''),
            'size' => (int)($meta['len'] ?? -1),
            'precision' => (int)($meta['precision'] ?? -1),
            'scale' => (int)($meta['scale'] ?? -1),
        ];
    }
    return $columns;
}

function tunnel_rows(PDOStatement $statement): array
{
    $rows = [];
    while (($row = $statement->fetch(PDO::FETCH_NUM)) !== false) {
        $rows[] = array_map('tunnel_value', $row);
    }
    return $rows;
}

function tunnel_text(array $request, string $key): string
{
    $value = $request[$key] ?? '';
    if (is_int($value)) {
        return (string)$value;
    }
    return is_string($value) ? $value : '';
}

function tunnel_handle(array $request): array
{
    $connection = $request['connection'] ?? null;
    if (!is_array($connection)) {
        throw new VarnistoRefused('The request names no connection.');
    }
    $kind = tunnel_text($connection, 'kind');
    $pdo = varnisto_connect($kind, tunnel_text($connection, 'host'), tunnel_text($connection, 'port'),
        tunnel_text($connection, 'user'), tunnel_text($connection, 'password'),
        tunnel_text($connection, 'database'));
    $schema = tunnel_text($connection, 'schema');
    if ($kind === 'pgsql' && $schema !== '') {
        tunnel_run($pdo, "SELECT set_config('search_path', ?, false)", ['"' . str_replace('"', '""', $schema) . '"']);
    }
    $answer = ['ok' => true, 'serverVersion' => (string)$pdo->getAttribute(PDO::ATTR_SERVER_VERSION)];
    $action = tunnel_text($request, 'action');
    $params = is_array($request['params'] ?? null) ? $request['params'] : [];
    switch ($action) {
        case 'ping':
            break;
        case 'query':
        case 'execute':
            $statement = tunnel_run($pdo, tunnel_text($request, 'sql'), $params);
            $answer['columns'] = tunnel_columns($statement);
            $answer['rows'] = $statement->columnCount() > 0 ? tunnel_rows($statement) : [];
            $answer['rowsAffected'] = $statement->rowCount();
            break;
        case 'batch':
            $statements = $request['statements'] ?? null;
            if (!is_array($statements)) {
                throw new VarnistoRefused('A batch needs its statements.');
            }
            $pdo->beginTransaction();
            try {
                $counts = [];
                foreach ($statements as $index => $entry) {
                    $sql = is_array($entry) ? tunnel_text($entry, 'sql') : '';
                    $entryParams = is_array($entry['params'] ?? null) ? $entry['params'] : [];
                    $statement = tunnel_run($pdo, $sql, $entryParams);
                    if ($statement->columnCount() > 0) {
                        throw new VarnistoRefused('Statement ' . ($index + 1)
                            . ' of the batch returns rows; a batch only changes data.');
                    }
                    $counts[] = $statement->rowCount();
                }
                $pdo->commit();
            } catch (Throwable $e) {
                if ($pdo->inTransaction()) {
                    $pdo->rollBack();
                }
                throw $e;
            }
            $answer['rowsAffected'] = array_sum($counts);
            $answer['counts'] = $counts;
            break;
        case 'tables':
            $sql = $kind === 'mysql'
                ? 'SELECT table_name, table_type FROM information_schema.tables WHERE table_schema = DATABASE() ORDER BY table_name'
                : 'SELECT table_name, table_type FROM information_schema.tables WHERE table_schema = ? ORDER BY table_name';
            $statement = tunnel_run($pdo, $sql, $kind === 'mysql' ? [] : [$schema === '' ? 'public' : $schema]);
            $answer['tables'] = array_map(
                fn($row) => ['name' => $row[0], 'type' => stripos((string)$row[1], 'VIEW') !== false ? 'VIEW' : 'TABLE'],
                $statement->fetchAll(PDO::FETCH_NUM));
            break;
        default:
            throw new VarnistoRefused('Unknown action.');
    }
    return $answer;
}

if (($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST') {
    ob_end_clean();
    header('Content-Type: text/plain; charset=utf-8');
    echo VARNISTO_TUNNEL_BANNER;
    exit;
}

try {
    $request = json_decode((string)file_get_contents('php://input'), true, 64, JSON_THROW_ON_ERROR);
    if (!is_array($request)) {
        throw new VarnistoRefused('The request is no JSON object.');
    }
    tunnel_answer(tunnel_handle($request));
} catch (VarnistoRefused | PDOException $e) {
    tunnel_answer(['ok' => false, 'error' => $e->getMessage()]);
} catch (JsonException $e) {
    tunnel_answer(['ok' => false, 'error' => 'The request is no valid JSON.']);
} catch (Throwable $e) {
    tunnel_answer(['ok' => false, 'error' => 'The request failed.']);
}
