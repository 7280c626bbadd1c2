<?php
// Compiles the PHP files named on the command line as php -l does, in one process: each through
// OPcache when it is loaded (php -d opcache.enable_cli=1), else through php -l of its own. Prints
// the first file that does not compile, with PHP's message, and ends with 1; prints nothing when
// every file compiles.
declare(strict_types=1);

function compileFails(string $file): ?string
{
    if (!function_exists('opcache_compile_file')) {
        exec(escapeshellarg(PHP_BINARY) . ' -n -l ' . escapeshellarg($file) . ' 2>&1', $output, $status);
        return $status === 0 ? null : implode("\n", $output);
    }
    // A compile error other than a parse error is reported on standard error and the
    // compilation answers false.
    try {
        return opcache_compile_file($file) ? null : 'not compiled';
    } catch (\Throwable $e) {
        return get_class($e) . ': ' . $e->getMessage() . ' on line ' . $e->getLine();
    }
}

foreach (array_slice($argv, 1) as $file) {
    $problem = compileFails($file);
    if ($problem !== null) {
        echo $file . ': ' . $problem . "\n";
        exit(1);
    }
}
