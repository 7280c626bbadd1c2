<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The bytes of a file bound for a binary column. As text it is the bytes themselves, which
 * SQLite and MySQL take as they are; PostgreSQL's bytea takes them only bound as a large
 * object (PDO::PARAM_LOB), which a dialect gives a value of this class.
 */
final class Bytes
{
    public string $bytes;

    public function __construct(string $bytes)
    {
        $this->bytes = $bytes;
    }

    public function __toString(): string
    {
        return $this->bytes;
    }
}
