<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Exporting a list's rows (or a view page's record): Print (a print view), HTML, CSV and XML
 * (not for reports), Excel (.xlsx) and Word (.docx) written with PHP's zip extension, and PDF
 * through dompdf while the "PdfExport" extension is on. The description's 'export' options say
 * which formats the object offers and whether all pages, the current page or the selected
 * records are exported (see README.md). Every cell is the field's stored text or number: a text
 * is never written as a formula.
 */
final class Export
{
    public const FORMATS = ['print', 'html', 'csv', 'xml', 'excel', 'word', 'pdf'];
    private const MIME = [
        'html' => 'text/html; charset=utf-8',
        'csv' => 'text/csv; charset=utf-8',
        'xml' => 'application/xml; charset=utf-8',
        'excel' => 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
        'word' => 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
        'pdf' => 'application/pdf',
    ];
    private const EXTENSION = ['html' => 'html', 'csv' => 'csv', 'xml' => 'xml', 'excel' => 'xlsx',
        'word' => 'docx', 'pdf' => 'pdf'];

    /** The formats the object offers, in menu order; PDF only with $pdfEnabled. */
    public static function offered(array $object, bool $pdfEnabled): array
    {
        $export = (array)($object['export'] ?? []);
        $report = !empty($object['report']);
        $formats = [];
        foreach (self::FORMATS as $format) {
            if (empty($export[$format])) {
                continue;
            }
            if ($report && \in_array($format, ['html', 'csv', 'xml'], true)) {
                continue;
            }
            if ($format === 'pdf' && (!$pdfEnabled || !\class_exists('\Dompdf\Dompdf') && !self::loadDompdf())) {
                continue;
            }
            $formats[] = $format;
        }
        return $formats;
    }

    /** The export type: 'ALL', 'PAGE' or 'SELECTED'; 'SELECTED' needs a key, else 'PAGE'. */
    public static function type(array $object, bool $hasKey): string
    {
        $type = \strtoupper((string)(($object['export'] ?? [])['type'] ?? 'PAGE'));
        if (!\in_array($type, ['ALL', 'PAGE', 'SELECTED'], true)) {
            $type = 'PAGE';
        }
        return $type === 'SELECTED' && !$hasKey ? 'PAGE' : $type;
    }

    /**
     * The selected records' keys from their link texts ("k=v&..."): each a field name => text
     * map with every key field. Refused (an exception) for an object without a key.
     */
    public static function selectedKeys(Table $table, array $queries): array
    {
        $keyFields = $table->keyFields();
        if (!$keyFields) {
            throw new \RuntimeException('Selected records cannot be exported from an object without a key.');
        }
        $keys = [];
        foreach ($queries as $query) {
            \parse_str((string)$query, $pairs);
            $key = [];
            foreach ($keyFields as $field) {
                $name = (string)$field['name'];
                $param = (string)($field['param'] ?? $name);
                $value = $pairs['k_' . $param] ?? $pairs[$param] ?? $pairs[$name] ?? null;
                if (!\is_string($value)) {
                    continue 2;
                }
                $key[$name] = $value;
            }
            $keys[] = $key;
        }
        return $keys;
    }

    public static function contentType(string $format): string
    {
        return self::MIME[$format] ?? 'text/html; charset=utf-8';
    }

    public static function fileName(string $base, string $format): string
    {
        $safe = \preg_replace('/[^A-Za-z0-9_.-]+/', '_', $base) ?: 'export';
        return $safe . '.' . (self::EXTENSION[$format] ?? 'html');
    }

    /** The text of a cell: its stored value as text ('' for null). */
    private static function cell($value): string
    {
        if ($value === null) {
            return '';
        }
        if (\is_bool($value)) {
            return $value ? '1' : '0';
        }
        return \is_float($value) ? Display::number($value) : (string)$value;
    }

    private static function numeric(array $field, $value): bool
    {
        return \in_array($field['kind'] ?? 'text', ['int', 'float', 'decimal'], true) && $value !== null
            && \is_numeric($value);
    }

    /**
     * RFC 4180 in UTF-8: CRLF between records, fields with commas, quotes or line breaks quoted.
     * A text a spreadsheet program would read as a formula gets a leading apostrophe.
     */
    public static function csv(array $fields, array $rows): string
    {
        $line = static function (array $cells): string {
            return \implode(',', \array_map(static function (string $cell): string {
                return \preg_match('/[",\r\n]/', $cell) ? '"' . \str_replace('"', '""', $cell) . '"' : $cell;
            }, $cells));
        };
        $out = [$line(\array_map(static fn(array $f) => self::inertCell((string)($f['caption'] ?? $f['name'])),
            $fields))];
        foreach ($rows as $row) {
            $out[] = $line(\array_map(static function (array $f) use ($row): string {
                $value = $row[$f['name']] ?? null;
                // A number of a number column is no formula, whatever its sign.
                return self::numeric($f, $value) ? self::cell($value) : self::inertCell(self::cell($value));
            }, $fields));
        }
        return \implode("\r\n", $out) . "\r\n";
    }

    /** The cell with an apostrophe before a leading =, +, -, @, tab or carriage return. */
    public static function inertCell(string $text): string
    {
        return $text !== '' && \strpbrk($text[0], "=+-@\t\r") !== false ? "'" . $text : $text;
    }

    private static function x(string $text): string
    {
        // XML 1.0 has no place for most control characters: they are left out.
        $text = (string)\preg_replace('/[\x00-\x08\x0B\x0C\x0E-\x1F]/', '', $text);
        return \htmlspecialchars($text, ENT_QUOTES | ENT_XML1 | ENT_SUBSTITUTE, 'UTF-8');
    }

    /** An HTML table (also the print view's body and the PDF's source). */
    public static function html(array $fields, array $rows, string $title): string
    {
        $h = static fn(string $t) => \htmlspecialchars($t, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
        $out = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' . $h($title) . '</title>' .
            '<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 4px}</style>' .
            '</head><body><h1>' . $h($title) . '</h1><table><thead><tr>';
        foreach ($fields as $field) {
            $out .= '<th>' . $h((string)($field['caption'] ?? $field['name'])) . '</th>';
        }
        $out .= '</tr></thead><tbody>';
        foreach ($rows as $row) {
            $out .= '<tr>';
            foreach ($fields as $field) {
                $out .= '<td>' . $h(self::cell($row[$field['name']] ?? null)) . '</td>';
            }
            $out .= '</tr>';
        }
        return $out . '</tbody></table></body></html>';
    }

    /** One element per record, one child per field named by the field (made a valid name). */
    public static function xml(array $fields, array $rows, string $table): string
    {
        $name = static function (string $n): string {
            $n = (string)\preg_replace('/[^A-Za-z0-9_.-]/', '_', $n);
            return \preg_match('/^[A-Za-z_]/', $n) ? $n : '_' . $n;
        };
        $out = '<?xml version="1.0" encoding="utf-8"?>' . "\n<table name=\"" . self::x($table) . "\">\n";
        foreach ($rows as $row) {
            $out .= "<row>";
            foreach ($fields as $field) {
                $tag = $name((string)$field['name']);
                $out .= '<' . $tag . '>' . self::x(self::cell($row[$field['name']] ?? null)) . '</' . $tag . '>';
            }
            $out .= "</row>\n";
        }
        return $out . "</table>\n";
    }

    private static function zip(array $parts): string
    {
        if (!\class_exists('\ZipArchive')) {
            throw new \RuntimeException('PHP\'s zip extension is needed for this export.');
        }
        $file = \tempnam(\sys_get_temp_dir(), 'vexp');
        $zip = new \ZipArchive();
        if ($zip->open($file, \ZipArchive::OVERWRITE) !== true) {
            throw new \RuntimeException('The export file cannot be written.');
        }
        foreach ($parts as $name => $content) {
            $zip->addFromString($name, $content);
        }
        $zip->close();
        $bytes = (string)\file_get_contents($file);
        @\unlink($file);
        return $bytes;
    }

    private static function columnName(int $index): string
    {
        $name = '';
        for ($n = $index + 1; $n > 0; $n = \intdiv($n - 1, 26)) {
            $name = \chr(65 + ($n - 1) % 26) . $name;
        }
        return $name;
    }

    /** A one-sheet workbook: numbers as numbers, everything else as inline text. */
    public static function xlsx(array $fields, array $rows): string
    {
        $sheetRow = function (int $r, array $cells): string {
            $out = '<row r="' . $r . '">';
            foreach ($cells as $c => [$value, $number]) {
                $ref = self::columnName($c) . $r;
                $out .= $number ? '<c r="' . $ref . '"><v>' . self::x($value) . '</v></c>'
                    : '<c r="' . $ref . '" t="inlineStr"><is><t xml:space="preserve">' . self::x($value) .
                    '</t></is></c>';
            }
            return $out . '</row>';
        };
        $data = $sheetRow(1, \array_map(static fn(array $f) => [(string)($f['caption'] ?? $f['name']), false], $fields));
        foreach (\array_values($rows) as $i => $row) {
            $data .= $sheetRow($i + 2, \array_map(static function (array $f) use ($row): array {
                $value = $row[$f['name']] ?? null;
                return [self::cell($value), self::numeric($f, $value)];
            }, $fields));
        }
        $ns = 'http://schemas.openxmlformats.org';
        return self::zip([
            '[Content_Types].xml' => '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="' . $ns .
                '/package/2006/content-types"><Default Extension="rels" ContentType="application/' .
                'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType=' .
                '"application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/' .
                'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName=' .
                '"/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.' .
                'spreadsheetml.worksheet+xml"/></Types>',
            '_rels/.rels' => '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="' . $ns .
                '/package/2006/relationships"><Relationship Id="rId1" Type="' . $ns .
                '/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
            'xl/workbook.xml' => '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="' . $ns .
                '/spreadsheetml/2006/main" xmlns:r="' . $ns . '/officeDocument/2006/relationships"><sheets>' .
                '<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>',
            'xl/_rels/workbook.xml.rels' => '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="' .
                $ns . '/package/2006/relationships"><Relationship Id="rId1" Type="' . $ns .
                '/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
            'xl/worksheets/sheet1.xml' => '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="' . $ns .
                '/spreadsheetml/2006/main"><sheetData>' . $data . '</sheetData></worksheet>',
        ]);
    }

    /** A document with the title and one table of the rows. */
    public static function docx(array $fields, array $rows, string $title): string
    {
        $cell = static fn(string $text) => '<w:tc><w:p><w:r><w:t xml:space="preserve">' . self::x($text) .
            '</w:t></w:r></w:p></w:tc>';
        $table = '<w:tbl><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4"/><w:bottom w:val="single" ' .
            'w:sz="4"/><w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders>' .
            '</w:tblPr><w:tr>';
        foreach ($fields as $field) {
            $table .= $cell((string)($field['caption'] ?? $field['name']));
        }
        $table .= '</w:tr>';
        foreach ($rows as $row) {
            $table .= '<w:tr>';
            foreach ($fields as $field) {
                $table .= $cell(self::cell($row[$field['name']] ?? null));
            }
            $table .= '</w:tr>';
        }
        $table .= '</w:tbl>';
        $ns = 'http://schemas.openxmlformats.org';
        return self::zip([
            '[Content_Types].xml' => '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="' . $ns .
                '/package/2006/content-types"><Default Extension="rels" ContentType="application/' .
                'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType=' .
                '"application/xml"/><Override PartName="/word/document.xml" ContentType="application/' .
                'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
            '_rels/.rels' => '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="' . $ns .
                '/package/2006/relationships"><Relationship Id="rId1" Type="' . $ns .
                '/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
            'word/document.xml' => '<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="' . $ns .
                '/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t xml:space="preserve">' . self::x($title) .
                '</w:t></w:r></w:p>' . $table . '<w:sectPr/></w:body></w:document>',
        ]);
    }

    private static function loadDompdf(): bool
    {
        // Debian's php-dompdf, or a Composer deployment's vendor folder.
        foreach (['/usr/share/php/dompdf/autoload.php', \dirname(__DIR__) . '/vendor/autoload.php'] as $file) {
            if (\is_file($file)) {
                require_once $file;
                if (\class_exists('\Dompdf\Dompdf')) {
                    return true;
                }
            }
        }
        return false;
    }

    /** The HTML export as PDF; remote resources stay off. */
    public static function pdf(array $fields, array $rows, string $title): string
    {
        if (!\class_exists('\Dompdf\Dompdf') && !self::loadDompdf()) {
            throw new \RuntimeException('dompdf is needed for the PDF export.');
        }
        $options = new \Dompdf\Options();
        $options->set('isRemoteEnabled', false);
        $options->set('isPhpEnabled', false);
        $dompdf = new \Dompdf\Dompdf($options);
        $dompdf->loadHtml(self::html($fields, $rows, $title), 'UTF-8');
        $dompdf->render();
        return (string)$dompdf->output();
    }

    /** The bytes of an export in a format (not 'print', which is a page of the layout). */
    public static function render(string $format, array $fields, array $rows, string $title, string $table): string
    {
        switch ($format) {
            case 'csv':
                return self::csv($fields, $rows);
            case 'xml':
                return self::xml($fields, $rows, $table);
            case 'excel':
                return self::xlsx($fields, $rows);
            case 'word':
                return self::docx($fields, $rows, $title);
            case 'pdf':
                return self::pdf($fields, $rows, $title);
        }
        return self::html($fields, $rows, $title);
    }

    /**
     * The print view: the HTML table as a page of the application, styled by its served sheet
     * (css/varnisto-print.css), since the page's content policy runs no inline style.
     */
    private static function printView(array $fields, array $rows, string $title): string
    {
        return (string)\preg_replace('~<style>.*?</style>~s',
            '<link rel="stylesheet" href="css/varnisto-print.css">', self::html($fields, $rows, $title), 1);
    }

    /**
     * Answers the request with an export: Print as the HTML page shown in the browser, every
     * other format as a download named after the object.
     */
    public static function send(string $format, array $fields, array $rows, string $title, string $table): void
    {
        $kind = $format === 'print' ? 'html' : $format;
        $bytes = $format === 'print' ? self::printView($fields, $rows, $title)
            : self::render($kind, $fields, $rows, $title, $table);
        \header('Content-Type: ' . self::contentType($kind));
        if ($format !== 'print') {
            \header('Content-Disposition: attachment; filename="' . self::fileName($table, $format) . '"');
        }
        echo $bytes;
    }
}
