<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\HttpError;

/**
 * Deletion: GET shows the record with the confirmation form (the form the list's modal posts
 * too); POST with the token deletes it in one transaction. With details=json the page answers
 * what a delete would take along, as the confirmation page names it, for the list's modal:
 * GET with the record's key, or POST with the token and the selection's r[] (the multiple
 * delete); {"records": n, "sentences": [text, ...]}. Nothing is deleted then.
 *
 * The list's "Delete selected" posts its ticked rows (r[]) here: the page first asks, naming how
 * many records and which detail rows go with them, and deletes them all or none when the
 * question is answered (confirm=1), by the single delete's road.
 */
final class DeletePage extends Page
{
    private const FAILED = 'The record could not be deleted.';

    public function handle(): void
    {
        $this->allowMethods(true);
        if ($this->request->query('details') === 'json') {
            $this->answerDetails();
            return;
        }
        if ($this->request->isPost() && $this->request->hasPost('r')) {
            $this->requireToken();
            $this->deleteSelection();
            return;
        }
        if ($this->request->isPost()) {
            $this->requireToken();
            $key = $this->requestKey(true);
            $deletion = new \Varnisto\Deletion($this->app, $this->table());
            try {
                $deleted = $this->table()->db()->transaction(fn() => $deletion->delete($key));
            } catch (\Varnisto\EventCancelled $e) {
                $this->show($key, ['type' => 'danger', 'text' => $e->getMessage()]);
                return;
            } catch (\PDOException $e) {
                self::logDatabaseError($e);
                $this->show($key, ['type' => 'danger', 'text' => self::FAILED]);
                return;
            }
            if ($deleted === 0) {
                throw new HttpError(404, HttpError::RECORD_NOT_FOUND);
            }
            $deletion->committed();
            $this->redirect($this->backUrl(), 'The record was deleted.');
            return;
        }
        $this->show($this->requestKey(false), null);
    }

    /**
     * The multiple delete: the records of $keys in one transaction, all or none (Paging::deleteRows),
     * each by the single delete's road (Deletion). Returns the number deleted.
     */
    public static function deleteRecords(\Varnisto\App $app, \Varnisto\Table $table, array $keys): int
    {
        $deletion = new \Varnisto\Deletion($app, $table);
        $count = \Varnisto\Paging::deleteRows($table, $keys,
            static fn(array $key) => $deletion->delete($key));
        $deletion->committed();
        return $count;
    }

    private function show(array $key, ?array $alert): void
    {
        $table = $this->table();
        $fields = $table->fields(static fn(array $f) => !empty($f['view']) || !empty($f['list']));
        $rules = \Varnisto\MasterDetail::of($this->app);
        $row = $this->findRecord(\Varnisto\Table::union($fields, $rules->masterPairFields()), $key);
        $this->render('delete', [
            'fields' => $fields,
            'row' => \Varnisto\Lookup\Pages::shownRows($this->app, $fields, [$row])[0],
            'details' => $this->detailCounts($rules, [$row]),
            'dialect' => $table->db()->dialect(),
            'action' => $this->pageFile('delete') ?? '',
            'key' => $this->keyParameters($row),
            'token' => $this->session()->token(),
            'back' => $this->backUrl(),
        ], $this->kindCaption('Delete'), [$this->objectCrumb(), ['Delete', null]], 200, $alert);
    }

    /** The selection's question, or with confirm=1 its delete (the class comment). */
    private function deleteSelection(): void
    {
        $table = $this->table();
        if (!\Varnisto\Paging::of($this->app->object, $this->app->pageSize())->option('multiDelete')) {
            throw new HttpError(403, HttpError::FORBIDDEN);
        }
        $posted = (array)$this->request->postList('r');
        try {
            $keys = \Varnisto\Export::selectedKeys($table, $posted);
        } catch (\RuntimeException $e) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        if ($this->request->post('confirm') !== '1') {
            $rules = \Varnisto\MasterDetail::of($this->app);
            $rows = $this->selectedRows($rules, $keys);
            $this->render('delete_selected', [
                'count' => \count($rows),
                'details' => $this->detailCounts($rules, $rows),
                // The records that are there: a record gone since the list showed it is not asked for.
                'selection' => \array_map(fn(array $row) => \http_build_query($this->keyParameters($row)), $rows),
                'action' => $this->pageFile('delete') ?? '',
                'token' => $this->session()->token(),
                'back' => $this->backUrl(),
            ], $this->kindCaption('Delete'), [$this->objectCrumb(), ['Delete', null]]);
            return;
        }
        $language = \Varnisto\Language::current();
        try {
            $count = self::deleteRecords($this->app, $table, $keys);
        } catch (\PDOException | \RuntimeException $e) {
            if ($e instanceof \PDOException) {
                self::logDatabaseError($e);
            }
            $this->session()->flash('danger', $language->phrase('RecordNotDeleted'));
            \header('Location: ' . $this->backUrl(), true, 303);
            return;
        }
        $this->redirect($this->backUrl(), $language->phrase('RecordsDeleted', (string)$count));
    }

    /** The selected records that are there, read with the fields their details' pairs need. */
    private function selectedRows(\Varnisto\MasterDetail $rules, array $keys): array
    {
        $table = $this->table();
        $fields = \Varnisto\Table::union($table->keyFields(), $rules->masterPairFields());
        $rows = [];
        try {
            foreach ($keys as $key) {
                $rows[] = $table->find($fields, $key);
            }
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
        return \array_values(\array_filter($rows, static fn($row) => $row !== null));
    }

    /** The details=json answer (the class comment). */
    private function answerDetails(): void
    {
        $table = $this->table();
        $rules = \Varnisto\MasterDetail::of($this->app);
        if ($this->request->isPost()) {
            $this->requireToken();
            try {
                $keys = \Varnisto\Export::selectedKeys($table, (array)$this->request->postList('r'));
            } catch (\RuntimeException $e) {
                throw new HttpError(404, HttpError::NOT_FOUND);
            }
            $rows = $this->selectedRows($rules, $keys);
        } else {
            $rows = [$this->findRecord($rules->masterPairFields(), $this->requestKey(false))];
        }
        // A selection's sentences speak of the records in the plural, as its question does.
        [$has, $goToo] = $this->request->isPost() ? ['DeleteSelectionHasDetails', 'DeleteSelectionDetailsGoToo']
            : ['DeleteHasDetails', 'DeleteDetailsGoToo'];
        $sentences = [];
        foreach ($this->detailCounts($rules, $rows) as [$caption, $count]) {
            $sentences[] = \Varnisto\Language::current()->phrase($has, (string)$count, $caption);
        }
        if ($sentences) {
            $sentences[] = \Varnisto\Language::current()->phrase($goToo);
        }
        \header('Content-Type: application/json; charset=utf-8');
        \header('Cache-Control: no-store');
        echo \json_encode(['records' => \count($rows), 'sentences' => $sentences],
            JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_THROW_ON_ERROR);
    }

    /** The detail rows the delete of $rows takes along, [[caption, count], …]. */
    private function detailCounts(\Varnisto\MasterDetail $rules, array $rows): array
    {
        try {
            return $rules->cascadeDeleteCountsOf($rows);
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
    }
}
