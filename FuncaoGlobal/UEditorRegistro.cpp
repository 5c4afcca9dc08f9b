/*
 * Edits one record through a dataset and saves or deletes it with a stored procedure. m_acao
 * carries the action, I, A or E, from the call that starts it to the procedure's parameters.
 * Starting a change stores the row's version and primary key, and gravar compares that version
 * with the server's before the procedure runs, so a change made meanwhile by someone else is not
 * overwritten. After a save the record is opened again by the keys the procedure returned.
 */
#include "FuncaoGlobal/UEditorRegistro.h"

#include <QList>
#include <QVariantList>
#include <memory>

#include "FuncaoGlobal/UCamposObrigatorios.h"
#include "FuncaoGlobal/UFuncoesTabelaComplexa.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

using korv::db::Connection;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::Field;

namespace {

const QString MsgRegistroExcluido =
    QStringLiteral("O registro foi excluído por outro usuário enquanto estava aberto nesta tela. Nada foi "
                   "gravado.");
const QString MsgRegistroAlterado =
    QStringLiteral("O registro foi alterado por outro usuário depois que você começou a alterá-lo. Nada foi "
                   "gravado: cancele e altere-o de novo para ver a alteração.");

// The attribute numbers of a table's primary key, read once per session.
QList<short> colunasChavePrimaria(Connection& conexao, unsigned tabela)
{
    const QString cacheKey = QStringLiteral("korv.chaveprimaria.%1").arg(tabela);
    // The list is cached on the connection under the table's oid. An empty list is cached too, so
    // a table without a primary key is not looked up again.
    auto colunas = conexao.cached<QList<short>>(cacheKey);
    if (!colunas) {
        colunas = std::make_shared<QList<short>>();
        // The ordinality keeps the order of the index and not that of the table: a key declared on
        // columns 3 and 1 gives 3, 1. The key texts must follow the same order.
        Dataset query(&conexao, QStringLiteral("select k.attnum::integer from pg_index i "
                                               "cross join lateral unnest(i.indkey) with ordinality as k(attnum, pos) "
                                               "where i.indrelid = :tabela::oid and i.indisprimary order by k.pos"));
        query.setParamValues({qint64(tabela)});
        for (query.open(); !query.eof(); query.next())
            colunas->append(short(query.field(0).asInteger()));
        conexao.putCached(cacheKey, colunas);
    }
    return *colunas;
}

// The table whose row the query shows: the one its first key parameter's field comes from (or
// its first field's).
unsigned tabelaDaConsulta(const Dataset& consulta)
{
    if (consulta.paramCount() > 0) {
        if (const Field* campo = consulta.findField(consulta.params()[0].name))
            if (campo->sourceTableOid() != 0)
                return campo->sourceTableOid();
    }
    // Zero means that no table is known, for example when there are no fields, and linhaMostrada
    // then gives up on the version check.
    return consulta.fieldCount() > 0 ? consulta.field(0).sourceTableOid() : 0;
}

// A key as the server reads it back: dates in ISO form, whatever the screen's date format.
QString chaveComoTexto(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(Qt::ISODate);
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return korv::db::valueToString(valor);
}

// A call of one of the row-version functions (dbo.versao_registro, dbo.confere_versao_registro):
// the table, its key columns, a third argument of that function and the key's texts.
struct ChamadaVersao {
    QString sql;
    QVariantList valores;
};

// The opening text has to name three parameters and end in a comma, since the key markers and the
// closing parenthesis are added to it. For table 16384, columns 3 and 1 and keys 7 and A, the
// values are 16384, {3,1}, the third argument, 7 and A, and the markers added are :chave3 and
// :chave4.
ChamadaVersao chamadaVersao(const QString& inicio, unsigned tabela, const QList<short>& colunasChave,
                            const QVariant& terceiro, const QStringList& chaves)
{
    QStringList colunas;
    QStringList marcadores;
    QVariantList valores{qint64(tabela), QVariant(), terceiro};
    for (short coluna : colunasChave)
        colunas << QString::number(coluna);
    valores[1] = QStringLiteral("{%1}").arg(colunas.join(QLatin1Char(',')));
    for (const QString& chave : chaves) {
        // The marker is numbered before its value is appended, so its number equals the value's
        // position in the list, starting at 3.
        marcadores << QStringLiteral(":chave%1::text").arg(valores.size());
        valores << chave;
    }
    return {inicio + marcadores.join(QStringLiteral(", ")) + QLatin1Char(')'), valores};
}

}  // namespace

TEditorRegistro::TEditorRegistro(Config config) : m_config(std::move(config)) {}

bool TEditorRegistro::emEdicao() const
{
    const auto estado = m_config.consulta->state();
    return estado == korv::db::DatasetState::Insert || estado == korv::db::DatasetState::Edit;
}

void TEditorRegistro::incluir()
{
    m_acao = QStringLiteral("I");
    // A new row has no earlier version. Clearing both values keeps one left from a previous change
    // from being compared on save.
    m_versao.reset();
    m_linhaVersao.reset();
    if (m_config.chaveSimples)
        IncluiTabelaSimples(*m_config.consulta, m_config.fonte);
    else
        IncluiTabelaComplexa(*m_config.consulta, m_config.fonte);
}

void TEditorRegistro::alterar()
{
    m_acao = QStringLiteral("A");
    // This comes before the dataset goes into edit because it closes and reopens the query, which
    // would throw the edit away. It also aborts here when the row is already gone.
    guardaVersao();
    if (m_config.chaveSimples)
        AlteraTabelaSimples(*m_config.consulta, m_config.fonte);
    else
        AlteraTabelaComplexa(*m_config.consulta, m_config.fonte);
}

void TEditorRegistro::guardaVersao()
{
    m_versao.reset();
    // When the row cannot be identified, the change goes on without a stored version, and gravar
    // saves it without a comparison.
    m_linhaVersao = linhaMostrada();
    if (!m_linhaVersao)
        return;
    m_versao = leVersao(*m_linhaVersao, false);
    if (!m_versao) {
        MensagemSistema(m_config.dono, MsgRegistroExcluido, MB_ICONWARNING);
        // The action is cleared before the abort, so the editor is not left in a change that never
        // began.
        m_acao.clear();
        ReabreTabelaSimples(*m_config.consulta, m_config.fonte);
        throw korv::db::Abort();
    }
    // What is edited is the row as it is now, never older than the version kept: a change
    // committed by someone else before this moment is shown, one committed later is refused.
    Dataset& consulta = *m_config.consulta;
    // The key values are copied before the query closes, because they are needed to find the same
    // row again. For a key of two fields the search is for "codigo;filial" with both values.
    QStringList nomes;
    QVariantList valores;
    for (int i = 0; i < consulta.fieldCount(); ++i) {
        const Field& campo = consulta.field(i);
        if (campo.sourceTableOid() == m_linhaVersao->tabela &&
            m_linhaVersao->colunas.contains(short(campo.sourceColumn()))) {
            nomes << campo.name();
            valores << campo.value();
        }
    }
    consulta.close();
    consulta.open();
    consulta.locate(nomes.join(QLatin1Char(';')), valores);
}

std::optional<TEditorRegistro::LinhaTabela> TEditorRegistro::linhaMostrada() const
{
    Dataset& consulta = *m_config.consulta;
    if (!consulta.isActive() || consulta.isEmpty() || !consulta.connection())
        return std::nullopt;
    LinhaTabela linha;
    linha.tabela = tabelaDaConsulta(consulta);
    if (linha.tabela == 0)
        return std::nullopt;
    linha.colunas = colunasChavePrimaria(*consulta.connection(), linha.tabela);
    // Each key column is searched by table and column number, not by name, so a renamed column is
    // still found and a joined table's column with the same number is not mistaken for it.
    for (short coluna : linha.colunas) {
        const Field* achado = nullptr;
        for (int i = 0; i < consulta.fieldCount() && !achado; ++i) {
            const Field& campo = consulta.field(i);
            if (campo.sourceTableOid() == linha.tabela && campo.sourceColumn() == coluna)
                achado = &campo;
        }
        // A query that does not show the whole key cannot name its row.
        if (!achado || achado->isNull())
            return std::nullopt;
        linha.chaves << chaveComoTexto(achado->value());
    }
    // For a table without a primary key the loop above ran zero times, so this case needs its own
    // test.
    if (linha.colunas.isEmpty())
        return std::nullopt;
    return linha;
}

// No value means that the server found no row for the key. The lock flag is passed on to the
// server function: false when a change starts, true when the version is compared inside a
// transaction.
std::optional<QString> TEditorRegistro::leVersao(const LinhaTabela& linha, bool bloqueia) const
{
    const ChamadaVersao chamada =
        chamadaVersao(QStringLiteral("select dbo.versao_registro(:tabela::oid, :colunas::smallint[], :bloqueia::boolean, "),
                      linha.tabela, linha.colunas, bloqueia, linha.chaves);
    const korv::db::Variant versao = m_config.consulta->connection()->queryValue(chamada.sql, chamada.valores);
    if (korv::db::isNullValue(versao))
        return std::nullopt;
    return korv::db::valueToString(versao);
}

void TEditorRegistro::exigeObrigatorios()
{
    // Pending input goes into the record first; otherwise a required field just filled in could
    // still count as empty.
    m_config.consulta->updateRecord();
    ExigeCampos(m_config.dono, *m_config.consulta, m_config.obrigatorios);
}

void TEditorRegistro::preparaProcedimento()
{
    korv::db::StoredProc& procedimento = *m_config.procedimento;
    // The results of an earlier run are closed before new parameters are set. The configured
    // callback replaces the default filling entirely, so it has to supply everything the procedure
    // needs.
    procedimento.close();
    if (m_config.carregaProcedimento)
        m_config.carregaProcedimento(m_acao);
    else
        PreencheParametrosStored(procedimento, *m_config.consulta, m_acao);
}

void TEditorRegistro::executaProcedimento()
{
    preparaProcedimento();
    m_config.procedimento->execute();
}

// The comparison and the save in one request and one transaction: the server locks the row,
// refuses it when it is gone or changed (nothing saved), and runs the record procedure.
void TEditorRegistro::gravaConferindoVersao()
{
    const LinhaTabela& linha = *m_linhaVersao;
    const ChamadaVersao chamada = chamadaVersao(
        QStringLiteral("select dbo.confere_versao_registro(:tabela::oid, :colunas::smallint[], :versao::text, "),
        linha.tabela, linha.colunas, *m_versao, linha.chaves);
    Dataset confere(m_config.consulta->connection(), chamada.sql);
    confere.setParamValues(chamada.valores);
    preparaProcedimento();
    try {
        // The order matters: the comparison comes first, so its error stops the procedure from
        // running.
        Dataset::executeTogether({&confere, m_config.procedimento});
    } catch (const korv::db::DbError& erro) {
        // KVR01 reports a missing row and KVR02 a changed one. Both become a warning and a silent
        // abort; any other database error goes on to the caller unchanged.
        if (erro.sqlState() == QLatin1String("KVR01") || erro.sqlState() == QLatin1String("KVR02")) {
            MensagemSistema(m_config.dono, erro.sqlState() == QLatin1String("KVR01") ? MsgRegistroExcluido
                                                                                     : MsgRegistroAlterado,
                            MB_ICONWARNING);
            throw korv::db::Abort();
        }
        throw;
    }
}

// Both stored values are read without a test, so callers must check that they are set, as gravar
// and confereVersaoGuardada do.
void TEditorRegistro::confereVersao()
{
    const std::optional<QString> agora = leVersao(*m_linhaVersao, true);
    if (!agora) {
        MensagemSistema(m_config.dono, MsgRegistroExcluido, MB_ICONWARNING);
        throw korv::db::Abort();
    }
    if (*agora != *m_versao) {
        MensagemSistema(m_config.dono, MsgRegistroAlterado, MB_ICONWARNING);
        throw korv::db::Abort();
    }
}

void TEditorRegistro::confereVersaoGuardada()
{
    if (m_versao && m_linhaVersao)
        confereVersao();
}

void TEditorRegistro::gravar()
{
    Dataset& consulta = *m_config.consulta;
    // What is still being typed belongs to the record that is saved.
    exigeObrigatorios();
    if (m_config.pedeMotivo)
        m_config.pedeMotivo();

    Connection& conexao = *consulta.connection();
    // Only a change with a stored version is compared. Inserts and rows that could not be
    // identified go straight to the procedure.
    if (m_acao == QLatin1String("A") && m_versao && m_linhaVersao) {
        if (conexao.inTransaction()) {
            // The caller's transaction keeps the row locked from the comparison to its end.
            confereVersao();
            executaProcedimento();
        } else {
            gravaConferindoVersao();
        }
    } else {
        executaProcedimento();
    }

    m_chavesGravadas.clear();
    // The returned keys are read from the procedure's parameters before the record is reopened
    // with them.
    for (const QString& retorno : m_config.retornos)
        m_chavesGravadas << m_config.procedimento->parameters().byName(retorno).asString();
    abrePorChaves(m_chavesGravadas);
    // The action is cleared last, so a save that fails earlier keeps it and can be tried again.
    m_acao.clear();
}

void TEditorRegistro::cancelar()
{
    if (m_config.chaveSimples)
        CancelaTabelaSimples(*m_config.consulta, m_config.fonte);
    else
        CancelaTabelaComplexa(*m_config.consulta, m_config.fonte);
    m_acao.clear();
    // Dropping the version is enough to switch the comparison off, since it needs both the version
    // and the row.
    m_versao.reset();
}

bool TEditorRegistro::excluir(const QString& pergunta)
{
    // An empty question skips the confirmation. The second button is the default, so pressing
    // Enter at once does not delete.
    if (!pergunta.isEmpty() &&
        MensagemSistema(m_config.dono, pergunta, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST) !=
            IDYES)
        return false;
    if (m_config.pedeMotivo)
        m_config.pedeMotivo();
    m_acao = QStringLiteral("E");
    executaProcedimento();
    // With a simple key the list is read again without the deleted row; with a compound key the
    // query is closed instead.
    if (m_config.chaveSimples)
        ReabreTabelaSimples(*m_config.consulta, m_config.fonte);
    else
        FechaTabelaComplexa(*m_config.consulta, m_config.fonte);
    return true;
}

void TEditorRegistro::abrePorChaves(const QStringList& chaves)
{
    // The stored version belongs to the row shown before, so it goes whatever is opened next.
    m_versao.reset();
    if (chaves.isEmpty()) {
        // With no keys there is nothing to show: a pending edit is cancelled before the query
        // closes.
        CancelaEdicao(*m_config.consulta);
        m_config.consulta->close();
        return;
    }
    if (m_config.chaveSimples)
        AbreTabelaSimplesPorChave(*m_config.consulta, m_config.fonte, chaves.value(0));
    else
        AbreTabelaComplexaPorChave(*m_config.consulta, m_config.fonte, chaves.value(0), chaves.value(1));
}
