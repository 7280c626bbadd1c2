<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A request the page cannot answer: the status and the fixed sentence the error page shows.
 * The sentences are the application's own; no database or system text is ever put in one.
 */
final class HttpError extends \RuntimeException
{
    public const BAD_REQUEST = 'The request is not valid.';
    public const FORBIDDEN = 'The form is not valid any more. Please reload the page and try again.';
    public const NOT_FOUND = 'The page was not found.';
    public const RECORD_NOT_FOUND = 'The record was not found.';
    public const NO_KEY = 'The record to show was not named.';
    public const METHOD = 'This page does not accept this kind of request.';
    public const INTERNAL = 'The page could not be shown because of an error. Please try again later.';
    public const CONNECT = 'Cannot connect to the database.';
    public const READ = 'The records could not be read.';
    public const TIMEOUT = 'The database did not answer in time.';

    private int $status;

    public function __construct(int $status, string $sentence)
    {
        parent::__construct($sentence);
        $this->status = $status;
    }

    public function status(): int
    {
        return $this->status;
    }
}
