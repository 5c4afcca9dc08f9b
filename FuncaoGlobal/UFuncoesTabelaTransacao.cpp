/*
 * Changes grid rows directly and turns failures into messages for the user. Insert, edit and
 * delete run through one wrapper that cancels and warns on failure, while saving handles database
 * errors itself and then reloads the rows. Each of these three operations first releases editing
 * on the data source, if one was given.
 */
#include "FuncaoGlobal/UFuncoesTabelaTransacao.h"

#include <exception>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UMensagem.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::UpdateMode;
using korv::ui::DataSource;

namespace {

void liberaEdicao(DataSource* ds)
{
    if (ds)
        ds->setAutoEdit(true);
}

// Runs the change; on any failure cancels it and shows the warning instead.
template <class Acao>
void executaOuAvisa(Dataset& dataset, DataSource* ds, const QString& aviso, Acao acao)
{
    // The action is run inside the try so that one handler serves all operations. The change is
    // cancelled before the message appears, so the dataset is no longer in edit while the user
    // reads it.
    try {
        acao();
    } catch (const std::exception&) {
        CancelaTabelaTransacao(dataset, ds);
        MensagemSistema(nullptr, aviso, MB_ICONWARNING);
    }
}

}  // namespace

void IncluiTabelaTransacao(Dataset& dataset, DataSource* ds)
{
    liberaEdicao(ds);
    executaOuAvisa(dataset, ds, QStringLiteral("Não foi possivel concluir a Inclusão"),
                   [&] { dataset.append(); });
}

void AlteraTabelaTransacao(Dataset& dataset, DataSource* ds)
{
    liberaEdicao(ds);
    executaOuAvisa(dataset, ds, QStringLiteral("Não foi possivel concluir a Edição"),
                   [&] { dataset.edit(); });
}

void ExcluiTabelaTransacao(Dataset& dataset, DataSource* ds)
{
    // Editing is released before the question, so it stays released even when the user answers no.
    liberaEdicao(ds);
    if (MensagemSistema(nullptr, QStringLiteral("- Confirma exclusão"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    executaOuAvisa(dataset, ds, QStringLiteral("Não foi possivel concluir a Exclusãso"),
                   [&] { dataset.deleteRecord(); });
}

void GravaTabelaTransacao(Dataset& dataset, DataSource* ds, const QString& campoChave)
{
    if (dataset.state() != DatasetState::Insert && dataset.state() != DatasetState::Edit)
        return;
    // The key is kept now because closing the dataset below loses the current record.
    const QString chave = dataset.fieldByName(campoChave).asString();
    try {
        if (dataset.updateMode() == UpdateMode::Cached) {
            dataset.cancel();
            dataset.cancelBatch();
        } else {
            dataset.post();
        }
    } catch (const korv::db::DbError& error) {
        // Only database errors are reported here; any other exception leaves the function before
        // the reopening.
        CancelaTabelaTransacao(dataset, ds);
        MensagemSistema(nullptr,
                        QStringLiteral("Não é possivel gravar o registro\n\nErro  : [ %1 ]")
                            .arg(MensagemDaExcecao(error)),
                        MB_ICONERROR);
    }
    // Reached after a failure as well, so the grid shows the stored rows again. The kept key must
    // match the whole field, with letter case ignored.
    dataset.close();
    dataset.open();
    dataset.locate(campoChave, chave, {.caseInsensitive = true, .partialKey = false});
}

void CancelaTabelaTransacao(Dataset& dataset, DataSource* /*ds*/)
{
    CancelaEdicao(dataset);
    // A cached dataset also holds changes outside the current record, so cancelling the edit alone
    // would leave them pending.
    if (dataset.updateMode() == UpdateMode::Cached && dataset.isActive())
        dataset.cancelBatch();
}
