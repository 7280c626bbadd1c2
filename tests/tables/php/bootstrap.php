<?php
declare(strict_types=1);

// The runtime's autoloader and the runtime tests' databases.
require dirname(__DIR__, 3) . '/template/lib/bootstrap.php';
require dirname(__DIR__, 2) . '/runtime/support/Databases.php';
