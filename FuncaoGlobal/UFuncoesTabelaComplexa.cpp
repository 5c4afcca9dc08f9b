/*
 * Runs the life cycle of datasets opened by two key parameters: insert, edit, cancel, close and
 * reopen. Most parameter work is left to the shared helpers of the one-key screens, which type the
 * parameters, cancel pending changes and fill in the keys. Key values only take effect at the next
 * open, so each opening path closes the query before it sets them.
 */
#include "FuncaoGlobal/UFuncoesTabelaComplexa.h"

#include "FuncaoGlobal/UFuncoesTabelaSimples.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::FieldType;
using korv::ui::DataSource;

void IncluiTabelaComplexa(Dataset& query, DataSource* /*ds*/)
{
    InsereComDuasChaves(query);
}

void AlteraTabelaComplexa(Dataset& query, DataSource* /*ds*/)
{
    query.edit();
}

void FechaTabelaComplexa(Dataset& query, DataSource* /*ds*/)
{
    query.close();
}

void CancelaTabelaComplexa(Dataset& query, DataSource* /*ds*/)
{
    ControlesDesabilitados desabilitados(query);
    // Read before the cancel, because cancelling leaves the Insert state and the answer would be
    // lost.
    const bool eraInclusao = query.state() == DatasetState::Insert;
    CancelaEdicao(query);
    if (eraInclusao && PrimeirosCamposNulos(query))
        query.close();
}

void AbreTabelaComplexaPorChave(Dataset& query, DataSource* /*ds*/, const QString& chave1,
                                const QString& chave2)
{
    ControlesDesabilitados desabilitados(query);
    ReabrePorChaves(query, {chave1, chave2});
}

void ReabreTabelaComplexaPorChave(Dataset& query, DataSource* ds, const QString& chave1,
                                  const QString& chave2)
{
    AbreTabelaComplexaPorChave(query, ds, chave1, chave2);
}

// The inner block ends the disabling of controls before editing is released, so the controls are
// enabled again when the data source gets its auto edit.
void AbreTabelaComplexaVazia(Dataset& query, DataSource* ds)
{
    {
        ControlesDesabilitados desabilitados(query);
        query.close();
        korv::db::Params& params = ParametrosTipados(query);
        for (int i = 0; i < 2 && i < params.count(); ++i) {
            // An integer key gets 0 here, not the null that LimpaParametro would give it.
            params[i].value = korv::db::isIntegerType(params[i].dataType) ? korv::db::Variant(0)
                                                                          : korv::db::Variant(QString());
        }
        query.open();
    }
    LiberaEdicaoTabelaComplexa(query, ds);
}

void LiberaEdicaoTabelaComplexa(Dataset& /*query*/, DataSource* ds)
{
    if (ds)
        ds->setAutoEdit(true);
}

void AbreTabelaComplexaPeloMestre(Dataset& detalhe, DataSource* /*ds*/, Dataset& mestre)
{
    ControlesDesabilitados desabilitados(detalhe);
    CancelaEdicao(detalhe);
    detalhe.close();
    // With a closed master the detail has already been closed above and stays so, showing no rows
    // of an earlier master.
    if (!mestre.isActive())
        return;
    // Copies by position up to the shorter list: a master with one parameter and a detail with two
    // fills only the first, and the second keeps its former value.
    for (int i = 0; i < 2 && i < mestre.paramCount() && i < detalhe.paramCount(); ++i)
        detalhe.params()[i].value = mestre.params()[i].value;
    detalhe.open();
}
