<?php
declare(strict_types=1);

// The runtime's autoloader.
require dirname(__DIR__, 3) . '/template/lib/bootstrap.php';
