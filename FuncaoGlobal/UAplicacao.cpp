#include "FuncaoGlobal/UAplicacao.h"

#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/DbError.h"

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
    if (const auto* dbError = dynamic_cast<const korv::db::DbError*>(&error))
        return dbError->message();
    return QString::fromUtf8(error.what());
}

void TrataExcecao(QObject* sender, const std::exception& error)
{
    if (dynamic_cast<const korv::db::Abort*>(&error))
        return;
    const QString mensagem = MensagemDaExcecao(error);
    if (tratadorInstalado())
        tratadorInstalado()(sender, mensagem);
    else
        MensagemSistema(nullptr, mensagem, MB_ICONERROR);
}

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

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
