<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A page's output, held until the page has run, so that a failure part way still answers with
 * the error page alone, then sent in the project's charset (Charset::output). It is held in
 * pieces of a fixed size rather than one growing text: PHP grows an output buffer 16 KB at a
 * time, copying all it holds each time, which on a page of megabytes (a summary report, a
 * file sent by the file page) costs more than making the page. A script that ends with exit
 * while its output is held sends it whole, as PHP flushes every buffer at the end.
 */
final class PageOutput
{
    private const PIECE = 65536;

    /** @var string[] */
    private array $pieces = [];
    /** Set when the holding ends: what the buffer's handler is then given is already taken. */
    private bool $ended = false;
    /** The output buffers' level of this one. */
    private int $level = 0;

    /** Starts holding the output of what follows. */
    public static function start(): self
    {
        $output = new self();
        \ob_start([$output, 'keep'], self::PIECE);
        $output->level = \ob_get_level();
        return $output;
    }

    /** The buffer's handler: keeps each piece and answers nothing, except at the end of a script. */
    public function keep(string $text, int $phase): string
    {
        if ($this->ended) {
            return '';
        }
        if ($text !== '') {
            $this->pieces[] = $text;
        }
        if (($phase & \PHP_OUTPUT_HANDLER_FINAL) === 0) {
            return '';
        }
        $page = \implode('', $this->pieces);
        $this->pieces = [];
        return Charset::output($page, \PHP_OUTPUT_HANDLER_FINAL);
    }

    /**
     * Ends the holding and sends what was held, piece by piece. A buffer the page opened and
     * left open (a server event's code) gives what it holds to this one first.
     */
    public function send(): void
    {
        while (\ob_get_level() > $this->level) {
            \ob_end_flush();
        }
        \ob_flush();
        $this->end();
        $last = \count($this->pieces) - 1;
        $length = 0;
        foreach ($this->pieces as $i => $piece) {
            $this->pieces[$i] = Charset::output($piece, $i === $last ? \PHP_OUTPUT_HANDLER_FINAL : \PHP_OUTPUT_HANDLER_WRITE);
            $length += \strlen($this->pieces[$i]);
        }
        // With its length the client has the whole answer when the last byte arrives, not only
        // when the server closes the connection after the request's own clean-up.
        if ($length > 0 && self::sentAsItIs()) {
            \header('Content-Length: ' . $length);
        }
        foreach ($this->pieces as $piece) {
            echo $piece;
        }
        $this->pieces = [];
    }

    /**
     * Whether what is echoed now reaches the client as it is: the headers not yet sent, no
     * buffer of the host's that could change it (PHP's own default buffer changes nothing), no
     * compression, and a status whose answer has a body.
     */
    private static function sentAsItIs(): bool
    {
        if (\headers_sent()) {
            return false;
        }
        $compression = \ini_get('zlib.output_compression');
        if (\is_string($compression) && $compression !== '' && $compression !== '0' && \strcasecmp($compression, 'off') !== 0) {
            return false;
        }
        foreach (\ob_list_handlers() as $handler) {
            if ($handler !== 'default output handler') {
                return false;
            }
        }
        $status = \http_response_code();
        return \is_int($status) && $status >= 200 && $status !== 204 && $status !== 304;
    }

    /** Ends the holding and throws what was held away, with what buffers opened after it hold. */
    public function discard(): void
    {
        while (\ob_get_level() > $this->level) {
            \ob_end_clean();
        }
        $this->end();
        $this->pieces = [];
    }

    private function end(): void
    {
        $this->ended = true;
        \ob_end_clean();
    }
}
