<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * An UPDATE that was to change the row only while it held the values its form was read with
 * found it changed (Table::update): the write is rolled back and the form shown again.
 */
final class UpdateConflict extends \RuntimeException
{
}
