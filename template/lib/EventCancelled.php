<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/** A record event returned false: the write is rolled back; the message is shown on the page. */
final class EventCancelled extends \RuntimeException
{
}
