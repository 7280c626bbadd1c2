<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/** A message the mail server did not take, or an address or subject the mailer refused. */
final class MailError extends \RuntimeException
{
}
