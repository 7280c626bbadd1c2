<?php
declare(strict_types=1);

// The runtime, the runtime tests' helpers (databases, applications, php -S) and the summary
// report tests' sales fixture, for the crosstab, dashboard and drill-down tests.
require dirname(__DIR__) . '/reports/php/bootstrap.php';
require __DIR__ . '/OrdersFixture.php';
