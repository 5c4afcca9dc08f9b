/*
 * Catches whatever exception leaves an event handler and turns it into a text for the user, so
 * that the event loop goes on. notify hands the error to TrataExcecao, which drops the silent
 * abort, has MensagemDaExcecao build the text and passes it to the installed handler or the
 * message box. For database errors that text may need NomeNoBanco, which looks up comments in the
 * PostgreSQL catalog and keeps each answer for the run.
 */
#include "FuncaoGlobal/UAplicacao.h"

#include <QDebug>
#include <QHash>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/DbError.h"

namespace {

using korv::db::DbObjectKind;

QString consultaNome(korv::db::Connection& conexao, DbObjectKind tipo, const QString& esquema,
                     const QString& tabela, const QString& nome)
{
    // quote_ident quotes each part on its own, so mixed-case names resolve; to_regclass gives null
    // for an unknown table instead of raising an error.
    const QString relacao =
        QStringLiteral("to_regclass(quote_ident(:esquema) || '.' || quote_ident(:tabela))");
    QString sql;
    // The values follow the order of the markers in the SQL: schema, table, then the name that the
    // column and constraint cases append.
    QVariantList valores{esquema.isEmpty() ? QStringLiteral("dbo") : esquema, tabela};
    switch (tipo) {
        case DbObjectKind::Table:
            sql = QStringLiteral("select obj_description(%1, 'pg_class')").arg(relacao);
            break;
        case DbObjectKind::Column:
            sql = QStringLiteral(
                      "select col_description(a.attrelid, a.attnum) from pg_attribute a "
                      "where a.attrelid = %1 and a.attname = :nome")
                      .arg(relacao);
            valores << nome;
            break;
        case DbObjectKind::Constraint:
            sql = QStringLiteral(
                      "select obj_description(c.oid, 'pg_constraint') from pg_constraint c "
                      "where c.conrelid = %1 and c.conname = :nome")
                      .arg(relacao);
            valores << nome;
            break;
    }
    return korv::db::valueToString(conexao.queryValue(sql, valores));
}

}  // namespace

QString NomeNoBanco(DbObjectKind tipo, const QString& esquema, const QString& tabela, const QString& nome)
{
    static QHash<QString, QString> conhecidos;
    // This early return stores nothing, so a name asked for before the connection opens can still
    // be found later.
    if (!FDMDataBase || !FDMDataBase->ADODatabase || !FDMDataBase->ADODatabase->isOpen() || tabela.isEmpty())
        return {};
    const QString chave = QStringLiteral("%1|%2|%3|%4").arg(int(tipo)).arg(esquema, tabela, nome);
    if (auto it = conhecidos.constFind(chave); it != conhecidos.constEnd())
        return *it;
    const QString texto = consultaNome(*FDMDataBase->ADODatabase, tipo, esquema, tabela, nome);
    // An empty answer is stored too, so an object without a comment costs one query.
    conhecidos.insert(chave, texto);
    return texto;
}

namespace {

TratadorExcecao& tratadorInstalado()
{
    static TratadorExcecao tratador;
    return tratador;
}

}  // namespace

void DefineTratadorExcecao(TratadorExcecao tratador)
{
    tratadorInstalado() = std::move(tratador);
}

QString MensagemDaExcecao(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const korv::db::DbError*>(&error);
    if (!dbError)
        return QString::fromUtf8(error.what());
    const QString texto = dbError->userMessage(NomeNoBanco);
    if (texto != dbError->message())
        qWarning().noquote() << "korvelta: erro do banco de dados:" << dbError->logText();
    return texto;
}

void TrataExcecao(QObject* sender, const std::exception& error)
{
    // Tested before the text is built, so an abort neither queries the database nor writes to the
    // log.
    if (dynamic_cast<const korv::db::Abort*>(&error))
        return;
    const QString mensagem = MensagemDaExcecao(error);
    if (tratadorInstalado())
        tratadorInstalado()(sender, mensagem);
    else
        MensagemSistema(nullptr, mensagem, MB_ICONERROR);
}

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv)
{
    korv::db::DbError::setDefaultNamer(NomeNoBanco);
}

bool TAplicacao::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        TrataExcecao(receiver, error);
    } catch (...) {
        TrataExcecao(receiver, std::runtime_error("Erro desconhecido."));
    }
    return false;
}
