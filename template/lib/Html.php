<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The view helpers. Everything they print is escaped unless it is SafeHtml, which only these
 * helpers make; a view prints nothing any other way.
 */
final class Html
{
    /** The pages url() has found to be pages of the application. */
    private static array $pages = [];

    /** How e() escapes a text (a view may escape a text it knows is one the same way). */
    public const ESCAPING = ENT_QUOTES | ENT_SUBSTITUTE | ENT_HTML5;

    /** Text (or SafeHtml) as HTML; null prints as nothing, booleans as 1 / nothing. */
    public static function e($value): string
    {
        if (\is_string($value)) {
            return \htmlspecialchars($value, self::ESCAPING, 'UTF-8');
        }
        if ($value instanceof SafeHtml) {
            return (string)$value;
        }
        if (\is_bool($value)) {
            $value = $value ? '1' : '';
        }
        return \htmlspecialchars((string)($value ?? ''), self::ESCAPING, 'UTF-8');
    }

    /** Attributes from a name => value map; true prints the bare name, false and null leave it out. */
    public static function attributes(array $attributes): string
    {
        $html = '';
        foreach ($attributes as $name => $value) {
            if ($value === null || $value === false) {
                continue;
            }
            if (!\preg_match('/^[a-zA-Z_:][a-zA-Z0-9_:.-]*$/', (string)$name)) {
                throw new \LogicException('Invalid attribute name');
            }
            $html .= ' ' . $name . ($value === true ? '' : '="' . self::e($value) . '"');
        }
        return $html;
    }

    /**
     * Attributes that a control's own custom attributes never set: what the form posts and
     * finds the control by, where it posts to, what runs or styles inline (the pages' content
     * policy refuses both anyway), and the browser's own checks and locks, which the server
     * would not make again (the field's validation and read-only settings give those).
     */
    private const RESERVED_ATTRIBUTES = ['id', 'name', 'type', 'value', 'form', 'formaction', 'formmethod',
        'formenctype', 'formtarget', 'formnovalidate', 'style', 'srcdoc', 'src', 'href', 'action',
        'required', 'pattern', 'min', 'max', 'minlength', 'maxlength', 'step', 'multiple', 'accept', 'capture',
        'disabled', 'readonly', 'novalidate'];

    /**
     * A text of HTML attributes (name="value", name='value', name=value or a bare name) as a
     * name => value map for attributes(); entities in a value are read as text (attributes()
     * escapes it again). Names that attributes() could not print, event handlers (on…), the
     * runtime's own data-varnisto-… and the reserved names are left out; the last of a repeated
     * name counts.
     */
    public static function parseAttributes(string $text): array
    {
        $attributes = [];
        \preg_match_all('/([^\s"\'>\/=]+)(?:\s*=\s*(?:"([^"]*)"|\'([^\']*)\'|([^\s"\'=<>`]+)))?/', $text, $matches,
            PREG_SET_ORDER);
        foreach ($matches as $match) {
            $name = \strtolower($match[1]);
            if (!\preg_match('/^[a-z_:][a-z0-9_:.-]*$/', $name) || \strncmp($name, 'on', 2) === 0
                || \strncmp($name, 'data-varnisto-', 14) === 0 || \in_array($name, self::RESERVED_ATTRIBUTES, true)) {
                continue;
            }
            $value = ($match[2] ?? '') . ($match[3] ?? '') . ($match[4] ?? '');
            $attributes[$name] = \count($match) > 2
                ? \html_entity_decode($value, ENT_QUOTES | ENT_HTML5, 'UTF-8') : true;
        }
        return $attributes;
    }

    /** A control's attributes with custom ones added: a custom class joins the control's own. */
    public static function withCustom(array $attributes, array $custom): array
    {
        if (isset($custom['class']) && \is_string($custom['class'])) {
            $attributes['class'] = \trim(($attributes['class'] ?? '') . ' ' . $custom['class']);
            unset($custom['class']);
        }
        // An attribute the control leaves out (null or false) is the custom one's to set.
        return \array_filter($attributes, static fn($value) => $value !== null && $value !== false) + $custom;
    }

    /** One element; its content is escaped unless it is SafeHtml. */
    public static function tag(string $name, array $attributes = [], $content = null): SafeHtml
    {
        $open = '<' . $name . self::attributes($attributes) . '>';
        if (\in_array($name, ['input', 'br', 'hr', 'img', 'meta', 'link'], true)) {
            return new SafeHtml($open);
        }
        return new SafeHtml($open . self::e($content) . '</' . $name . '>');
    }

    /** Pieces joined, each escaped unless SafeHtml. */
    public static function join(array $parts, string $glue = ''): SafeHtml
    {
        return new SafeHtml(\implode(self::e($glue), \array_map([self::class, 'e'], $parts)));
    }

    /**
     * A relative URL to a page of the application with its query. The page name comes from a
     * description; anything that could leave the application (a scheme, //) is refused.
     */
    public static function url(string $page, array $query = []): string
    {
        // A page is checked once a request: a list links to the same few pages many times.
        if (!isset(self::$pages[$page])) {
            if (\preg_match('~^([a-z][a-z0-9+.-]*:|//|\\\\)~i', $page)) {
                throw new \LogicException('Not a page of the application: ' . $page);
            }
            self::$pages[$page] = true;
        }
        $text = self::query($query);
        return $text !== '' ? $page . '?' . $text : $page;
    }

    /** The query part of url() (without its "?"): '' when every value is empty. */
    public static function query(array $query): string
    {
        foreach ($query as $name => $value) {
            if ($value === null || $value === '') {
                unset($query[$name]);
            }
        }
        return $query ? \http_build_query($query, '', '&', PHP_QUERY_RFC3986) : '';
    }

    /** A JSON value for a data- attribute (escaped again by attributes()). */
    public static function json($value): string
    {
        return (string)\json_encode($value, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_THROW_ON_ERROR);
    }
}
