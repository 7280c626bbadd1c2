<?php
declare(strict_types=1);

// The runtime's autoloader and the runtime tests' database helpers.
require dirname(__DIR__, 2) . '/template/lib/bootstrap.php';
require dirname(__DIR__) . '/runtime/support/Databases.php';
