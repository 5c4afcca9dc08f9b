/*
 * Reads connection values from an INI file and turns them into connection settings. A server
 * address travels as one "host,port" text until AplicaEnderecoServidor splits it, so the port rule
 * has to be applied before the settings are built. The tariff and catalog settings start as a copy
 * of the main ones and change only what differs, while the private ones are built from a freshly
 * read file. Passwords are taken from a file only after a check of its permissions.
 */
#include "FuncaoGlobal/UConfigConexao.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include "FuncaoGlobal/UGlobais.h"

namespace {

const QString kSearchPathPrincipal = QStringLiteral("dbo, public");
// An unqualified name resolves to the first schema in the path that has it, so a table in
// tarifario wins over one of the same name in dbo.
const QString kSearchPathTarifario = QStringLiteral("tarifario, dbo, public");

// Write access for group or others disqualifies the file as well as read access: mode 0600 passes,
// 0640 and 0620 do not. Callers check first that the file exists.
bool onlyOwnerCanRead(const QString& file)
{
    const QFileDevice::Permissions permissions = QFileInfo(file).permissions();
    return !(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                            QFileDevice::WriteOther));
}

QString workstationId()
{
    return QSysInfo::machineHostName().toUpper();
}

}  // namespace

QString ArquivoConfigConexao()
{
    const QString fromEnvironment = qEnvironmentVariable("KORVELTA_CONEXAO");
    // The variable replaces the whole path. When it names a missing file, the user's configuration
    // folder is not tried instead.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("korvelta/KorveltaConexao.ini"));
}

ConfigConexao CarregaConfigConexao(QString* problema)
{
    return CarregaConfigConexao(ArquivoConfigConexao(), problema);
}

ConfigConexao CarregaConfigConexao(const QString& arquivo, QString* problema)
{
    ConfigConexao config;
    // A missing file is not reported as a problem: the caller gets empty values and the default
    // port 5432.
    if (!QFileInfo::exists(arquivo))
        return config;
    QSettings settings(arquivo, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Conexao"));
    config.servidor = settings.value(QStringLiteral("Servidor")).toString().trimmed();
    config.porta = settings.value(QStringLiteral("Porta"), config.porta).toString().trimmed();
    config.catalogo = settings.value(QStringLiteral("Catalogo")).toString().trimmed();
    config.usuario = settings.value(QStringLiteral("Usuario")).toString().trimmed();
    config.extra = settings.value(QStringLiteral("Extra")).toString();
    config.servidorTarifario = settings.value(QStringLiteral("ServidorTarifario")).toString().trimmed();
    config.usuarioPrivado = settings.value(QStringLiteral("UsuarioPrivado")).toString().trimmed();
    const QString senha = settings.value(QStringLiteral("Senha")).toString();
    const QString senhaPrivada = settings.value(QStringLiteral("SenhaPrivada")).toString();
    // Without a password in the file its permissions do not matter, so no warning is given.
    if (senha.isEmpty() && senhaPrivada.isEmpty())
        return config;
    if (onlyOwnerCanRead(arquivo)) {
        config.senha = senha;
        config.senhaPrivada = senhaPrivada;
    } else if (problema) {
        *problema = QStringLiteral("%1 pode ser lido por outros usuários; as senhas dele foram ignoradas.")
                        .arg(arquivo);
    }
    return config;
}

QString AplicaRegraPorta(const QString& servidor, const QString& porta)
{
    // With the port 5432, "db" becomes "db,5432", while "db,5432" comes back unchanged. An empty
    // port switches the rule off.
    if (servidor.isEmpty() || servidor.startsWith(QLatin1Char('/')) || porta.isEmpty())
        return servidor;
    if (servidor.right(porta.size()) == porta)
        return servidor;
    return servidor + QLatin1Char(',') + porta;
}

void AplicaEnderecoServidor(korv::db::ConnectionSettings& settings, const QString& endereco)
{
    // The last comma separates the port: "db,5433" gives host "db" and port 5433. A socket folder
    // is never split, even if its name has a comma. When what follows the comma is no number, the
    // whole text stays the host and the port is 0, which callers read as "no port given".
    const qsizetype comma =
        endereco.startsWith(QLatin1Char('/')) ? -1 : endereco.lastIndexOf(QLatin1Char(','));
    bool numeric = false;
    const int port = comma < 0 ? 0 : endereco.mid(comma + 1).trimmed().toInt(&numeric);
    settings.host = numeric ? endereco.left(comma).trimmed() : endereco;
    settings.port = numeric ? port : 0;
}

korv::db::ConnectionSettings MontaConexaoPrincipal(const ConfigConexao& config, const QString& servidor)
{
    korv::db::ConnectionSettings settings;
    AplicaEnderecoServidor(settings, servidor);
    settings.database = config.catalogo;
    settings.user = config.usuario;
    // An empty password leaves the setting unset instead of sending an empty one, so libpq can
    // still look for it elsewhere.
    if (!config.senha.isEmpty())
        settings.password = config.senha;
    // PostgreSQL keeps at most 63 bytes of an application name in a default build.
    settings.applicationName = QStringLiteral("korvelta %1").arg(workstationId()).left(63);
    settings.searchPath = kSearchPathPrincipal;
    return settings;
}

korv::db::ConnectionSettings MontaConexaoTarifario(const korv::db::ConnectionSettings& principal,
                                                   const ConfigConexao& config)
{
    korv::db::ConnectionSettings settings = principal;
    if (!config.servidorTarifario.isEmpty()) {
        // The main port is kept aside because splitting the address overwrites it. With a main
        // port of 5432, "tar" stays on 5432 and "tar,5433" moves to 5433.
        const int port = settings.port;
        AplicaEnderecoServidor(settings, config.servidorTarifario);
        if (settings.port == 0)
            settings.port = port;
    }
    settings.searchPath = kSearchPathTarifario;
    return settings;
}

korv::db::ConnectionSettings MontaStringConexao()
{
    const ConfigConexao config = CarregaConfigConexao();
    QString servidor = ArgumentoLinhaComando(1);
    if (servidor.isEmpty())
        servidor = config.servidor;
    ConfigConexao privada = config;
    // Login and password change together, even when the private password is empty, so the main
    // login's password is never sent with the private login.
    if (!config.usuarioPrivado.isEmpty()) {
        privada.usuario = config.usuarioPrivado;
        privada.senha = config.senhaPrivada;
    }
    return MontaConexaoPrincipal(privada, servidor);
}

korv::db::ConnectionSettings MontaConexaoCatalogo(const korv::db::ConnectionSettings& principal, const QString& arquivo,
                                                  const QString& sufixo, const QString& searchPath,
                                                  const QString& nomeAplicacao)
{
    korv::db::ConnectionSettings settings = principal;
    settings.searchPath = searchPath;
    settings.applicationName = nomeAplicacao.left(63);
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return settings;
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Conexao"));
    // An unquoted "host,port" reads as a list.
    const auto texto = [&ini](const QString& chave) {
        return ini.value(chave).toStringList().join(QLatin1Char(',')).trimmed();
    };
    const QString servidor = texto(QStringLiteral("Servidor") + sufixo);
    const QString usuario = texto(QStringLiteral("Usuario") + sufixo);
    const QString senha = ini.value(QStringLiteral("Senha") + sufixo).toString();
    if (!servidor.isEmpty()) {
        const int porta = settings.port;
        AplicaEnderecoServidor(settings, servidor);
        if (settings.port == 0)
            settings.port = porta;
    }
    if (!usuario.isEmpty()) {
        settings.user = usuario;
        // The inherited password belongs to the main login. It is dropped before the file's own
        // password is looked at, so a new login without a usable password goes out with none.
        settings.password.reset();
    }
    if (!senha.isEmpty() && onlyOwnerCanRead(arquivo))
        settings.password = senha;
    return settings;
}
