<?php
declare(strict_types=1);

// The runtime's autoloader and the runtime tests' helpers: databases, hand-written applications, php -S.
require dirname(__DIR__, 3) . '/template/lib/bootstrap.php';
require dirname(__DIR__, 2) . '/runtime/support/Databases.php';
require dirname(__DIR__, 2) . '/runtime/support/AppFixture.php';
require dirname(__DIR__, 2) . '/runtime/support/HttpServer.php';
require __DIR__ . '/SalesFixture.php';
