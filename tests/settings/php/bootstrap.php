<?php
declare(strict_types=1);

// The runtime's autoloader and the runtime tests' fixtures (an application folder, the
// databases of the test environment, php -S); the tests load the shipped locale files.
require dirname(__DIR__, 3) . '/template/lib/bootstrap.php';
require dirname(__DIR__, 2) . '/runtime/support/AppFixture.php';
require dirname(__DIR__, 2) . '/runtime/support/Databases.php';
require dirname(__DIR__, 2) . '/runtime/support/HttpServer.php';
