#include "payables/tela/UConexaoComissao.h"

#include <QFileInfo>
#include <QSettings>

#include "FuncaoGlobal/UConfigConexao.h"

namespace {

bool somenteDonoLe(const QString& arquivo)
{
    const QFileDevice::Permissions permissoes = QFileInfo(arquivo).permissions();
    return !(permissoes & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                           QFileDevice::WriteOther));
}

}  // namespace

korv::db::ConnectionSettings MontaConexaoComissao(const korv::db::ConnectionSettings& principal, const QString& arquivo)
{
    korv::db::ConnectionSettings settings = principal;
    settings.searchPath = QStringLiteral("comissao_agentes, dbo, public");
    settings.applicationName = (principal.applicationName + QStringLiteral(" comissao")).left(63);
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return settings;
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Conexao"));
    // An unquoted "host,port" reads as a list.
    const auto texto = [&ini](const char* chave) {
        return ini.value(QLatin1String(chave)).toStringList().join(QLatin1Char(',')).trimmed();
    };
    const QString servidor = texto("ServidorComissao");
    const QString usuario = texto("UsuarioComissao");
    const QString senha = ini.value(QStringLiteral("SenhaComissao")).toString();
    if (!servidor.isEmpty()) {
        const int porta = settings.port;
        AplicaEnderecoServidor(settings, servidor);
        if (settings.port == 0)
            settings.port = porta;
    }
    if (!usuario.isEmpty()) {
        settings.user = usuario;
        settings.password.reset();
    }
    if (!senha.isEmpty() && somenteDonoLe(arquivo))
        settings.password = senha;
    return settings;
}

korv::db::ConnectionSettings MontaConexaoComissao(const korv::db::ConnectionSettings& principal)
{
    return MontaConexaoComissao(principal, ArquivoConfigConexao());
}
