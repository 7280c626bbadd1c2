<?php
// Runs SQL for the end-to-end scripts on any of their databases through PDO: reads
// {"dsn", "user", "password", "statements": [...]} as JSON from standard input, runs the
// statements in order and prints the rows of the last one as JSON.
declare(strict_types=1);

$request = json_decode(stream_get_contents(STDIN), true, 512, JSON_THROW_ON_ERROR);
$pdo = new PDO($request['dsn'], $request['user'] ?? null, $request['password'] ?? null,
    [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_STRINGIFY_FETCHES => false]);
if (str_starts_with($request['dsn'], 'mysql:')) {
    $pdo->exec('SET NAMES utf8mb4');
}
$rows = [];
foreach ($request['statements'] as $statement) {
    $result = $pdo->query($statement);
    $rows = $result->columnCount() > 0 ? $result->fetchAll(PDO::FETCH_ASSOC) : [];
}
echo json_encode($rows, JSON_THROW_ON_ERROR | JSON_UNESCAPED_UNICODE);
