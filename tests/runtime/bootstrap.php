<?php
declare(strict_types=1);

// The runtime's autoloader, and the tests' own helpers.
require dirname(__DIR__, 2) . '/template/lib/bootstrap.php';
require __DIR__ . '/support/AppFixture.php';
require __DIR__ . '/support/ItemsApp.php';
require __DIR__ . '/support/Databases.php';
require __DIR__ . '/support/HttpServer.php';
require __DIR__ . '/support/OnePageSite.php';
require __DIR__ . '/support/Pictures.php';
require __DIR__ . '/support/DatabaseTestCase.php';
