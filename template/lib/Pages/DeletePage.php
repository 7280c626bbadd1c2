<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\HttpError;

/**
 * Deletion: GET shows the record with the confirmation form (the form the list's modal posts
 * too); POST with the token deletes it in one transaction.
 */
final class DeletePage extends Page
{
    private const FAILED = 'The record could not be deleted.';

    public function handle(): void
    {
        $this->allowMethods(true);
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
            'row' => $row,
            'details' => $this->detailCounts($rules, $row),
            'dialect' => $table->db()->dialect(),
            'action' => $this->pageFile('delete') ?? '',
            'key' => $this->keyParameters($row),
            'token' => $this->session()->token(),
            'back' => $this->backUrl(),
        ], $this->kindCaption('Delete'), [$this->objectCrumb(), ['Delete', null]], 200, $alert);
    }

    /** The detail rows the delete takes along, [[caption, count], …]. */
    private function detailCounts(\Varnisto\MasterDetail $rules, array $row): array
    {
        try {
            return $rules->cascadeDeleteCounts($row);
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
    }
}
