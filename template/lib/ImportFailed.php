<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/** An import that the database refused at one line; nothing of the file was written. */
final class ImportFailed extends \RuntimeException
{
    public int $line;

    public function __construct(int $line, \Throwable $previous)
    {
        parent::__construct('Import failed at line ' . $line, 0, $previous);
        $this->line = $line;
    }
}
