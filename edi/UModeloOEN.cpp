/*
 * Saves, loads and looks up return-file models, and protects the FTP password kept with them.
 * SalvaModeloOEN validates the model before it writes, then replaces the root's link, main row,
 * elements and statuses in one transaction. CarregaModeloOEN reverses that mapping except for the
 * tax id, which the caller must fill in before saving again. The password travels in its stored
 * form; pgcrypto functions in PostgreSQL turn it to and from clear text.
 */
#include "edi/UModeloOEN.h"

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

namespace {

const QString kMarcaProtegida = QStringLiteral("pgp:");

// Accepts both slash styles, even mixed, and gives the later one. With no separator the result is
// -1, which the + 1 in Pasta and NomeArquivo turns into 0.
qsizetype UltimoSeparador(const QString& caminho)
{
    return std::max(caminho.lastIndexOf(QLatin1Char('\\')), caminho.lastIndexOf(QLatin1Char('/')));
}

// The environment wins over the ini file; a variable that is set but empty counts as absent.
QString ChaveSenhaOEN()
{
    const QString ambiente = qEnvironmentVariable("KORVELTA_CHAVE_SENHA_OEN");
    return ambiente.isEmpty() ? LeIni(QStringLiteral("EDI"), QStringLiteral("CHAVE_SENHA_OEN")) : ambiente;
}

// Throws instead of handing pgcrypto an empty key. It is reached when a password is really
// encrypted or decrypted, so a model without one can be saved where no key is configured.
QString ChaveObrigatoria()
{
    const QString chave = ChaveSenhaOEN();
    if (chave.isEmpty())
        throw std::runtime_error(
            "A chave de proteção das senhas de FTP não está configurada (Korvelta.ini, seção [EDI], "
            "chave CHAVE_SENHA_OEN).");
    return chave;
}

QVariant TextoOuNulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// Blank text counts as missing and at least one detail element is required, while header, footer,
// statuses and sort order may be empty. Passwords are tested untrimmed, so one made of spaces
// passes.
bool DadosCompletos(const TModeloOEN& m)
{
    const auto vazio = [](const QString& t) { return t.trimmed().isEmpty(); };
    if (vazio(m.cnpj) || vazio(m.dataSource) || vazio(m.filtroClie) || vazio(m.filtroPeriodo) ||
        vazio(m.filtroStatus) || m.detalhe.isEmpty())
        return false;
    if (m.notificar == QLatin1String("E") && vazio(m.email))
        return false;
    if (m.notificar == QLatin1String("F") &&
        (vazio(m.usuario) || (m.senha.isEmpty() && m.senhaArmazenada.isEmpty()) || vazio(m.host)))
        return false;
    return !vazio(m.caminho);
}

// The first element whose width is not a whole number, or null.
const TElementoOEN* TamanhoInvalido(const TModeloOEN& m)
{
    // The returned pointer refers into the caller's model. " 10 " and "0" pass; an empty width,
    // "12.5" and "-1" are rejected.
    for (const QList<TElementoOEN>* lista : {&m.detalhe, &m.cabecalho, &m.rodape})
        for (const TElementoOEN& e : *lista) {
            bool ok = false;
            const int n = e.tamanho.trimmed().toInt(&ok);
            if (!ok || n < 0)
                return &e;
        }
    return nullptr;
}

// Relies on TamanhoInvalido having passed, since a bad width would silently become 0 here. tpReg
// is the section letter by which CarregaModeloOEN sorts rows back into their lists.
void GravaElementos(korv::db::Connection& c, int codigo, const QList<TElementoOEN>& lista, const char* tpReg)
{
    for (const TElementoOEN& e : lista)
        c.run(QStringLiteral("select dbo.stored_iae_oen_config_campos('I', :codigo, 0, :campo, :tamanho, :formato, "
                             ":tp_reg, :tp_campo)"),
              {codigo, e.campo, e.tamanho.trimmed().toInt(), e.formato, QString::fromLatin1(tpReg),
               e.tipo.isEmpty() ? QStringLiteral("varchar") : e.tipo});
}

}  // namespace

// For "saida/OEN.txt" the separator is at 5, so the folder is the first 6 characters, "saida/",
// and NomeArquivo gives "OEN.txt". Without a separator the folder is empty and the whole path is
// the name.
QString TModeloOEN::Pasta() const
{
    return caminho.left(UltimoSeparador(caminho) + 1);
}

QString TModeloOEN::NomeArquivo() const
{
    return caminho.mid(UltimoSeparador(caminho) + 1);
}

QString ProtegeSenhaOEN(korv::db::Connection& conexao, const QString& senha)
{
    if (senha.isEmpty())
        return {};
    const korv::db::Variant protegida = conexao.queryValue(
        QStringLiteral("select encode(pgp_sym_encrypt(:senha, :chave), 'base64')"), {senha, ChaveObrigatoria()});
    // PostgreSQL breaks base64 output into lines of 76 characters; the breaks are dropped so that
    // the value is kept as one line.
    return kMarcaProtegida + protegida.toString().remove(QLatin1Char('\n'));
}

QString LeSenhaOEN(korv::db::Connection& conexao, const QString& armazenada)
{
    if (!armazenada.startsWith(kMarcaProtegida))
        return armazenada;
    // The mark is cut off before decoding. A wrong key makes pgp_sym_decrypt fail with a database
    // error.
    return conexao
        .queryValue(QStringLiteral("select pgp_sym_decrypt(decode(:senha, 'base64'), :chave)"),
                    {armazenada.mid(kMarcaProtegida.size()), ChaveObrigatoria()})
        .toString();
}

bool SalvaModeloOEN(korv::db::Connection& conexao, TModeloOEN& m)
{
    if (!DadosCompletos(m)) {
        MensagemSistema(nullptr, QStringLiteral("Dados incompletos!"), MB_ICONERROR);
        return false;
    }
    if (const TElementoOEN* e = TamanhoInvalido(m)) {
        MensagemSistema(nullptr,
                        QStringLiteral("O tamanho do campo %1 não é um número inteiro: \"%2\".").arg(e->campo, e->tamanho),
                        MB_ICONERROR);
        return false;
    }
    const bool alteracao = !m.codigo.trimmed().isEmpty();
    if (alteracao &&
        MensagemSistema(nullptr,
                        QStringLiteral("Confirma a alteração do modelo OEN selecionado?\n") +
                            QStringLiteral("A alteração será refletida em todos os clientes que utilizam este modelo."),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;

    // "12345678000195" gives "12345678", the same cut ModeloOENDoCliente makes when it looks up
    // the link.
    const QString raiz = m.cnpj.trimmed().left(8);
    // Done before the transaction opens, so a missing key stops the save before any write. With
    // nothing typed, the stored form goes back untouched and needs no key.
    const QString senhaArmazenada = m.senha.isEmpty() ? m.senhaArmazenada : ProtegeSenhaOEN(conexao, m.senha);
    korv::db::Transaction transacao(conexao);
    // Runs for new models too, since the root may already be linked to another one; the matching
    // 'I' call comes last, once the code is known.
    conexao.run(QStringLiteral("select dbo.stored_iae_oen_config_cliente('E', 0, :raiz)"), {raiz});
    // The lists are inserted again in full below, so an existing model's old elements and statuses
    // have to go first.
    if (alteracao) {
        const int codigoAtual = m.codigo.trimmed().toInt();
        conexao.run(QStringLiteral("select dbo.stored_iae_oen_config_campos('E', :codigo, 0, '', 0, '', 'D', '')"),
                    {codigoAtual});
        conexao.run(QStringLiteral("select dbo.stored_iae_oen_config_historico('E', :codigo, null, null, null, null)"),
                    {codigoAtual});
    }
    // For a new model this call is the source of the code, and the elements, statuses and link
    // below are stored under it, so it must come before them.
    const int codigo =
        conexao
            .queryValue(QStringLiteral("select ret_codigo from dbo.stored_iae_oen_config(:tipo, :codigo, :datasource, "
                                       ":filtro_clie, :filtro_periodo, :filtro_status, :ordem, :notificar, :dir, "
                                       ":email, :host, :usuario, :passwd, :narq, :delimitador, null)"),
                        {alteracao ? QStringLiteral("A") : QStringLiteral("I"),
                         alteracao ? QVariant(m.codigo.trimmed().toInt()) : QVariant(), m.dataSource, m.filtroClie,
                         m.filtroPeriodo, m.filtroStatus, m.ordem, m.notificar, m.Pasta(), m.email, m.host, m.usuario,
                         TextoOuNulo(senhaArmazenada), m.NomeArquivo(),
                         m.usaDelimitador ? TextoOuNulo(m.delimitador) : QVariant()})
            .toInt();
    GravaElementos(conexao, codigo, m.detalhe, "D");
    GravaElementos(conexao, codigo, m.cabecalho, "C");
    GravaElementos(conexao, codigo, m.rodape, "R");
    for (const TStatusOEN& s : m.status) {
        // Without an expression the status is saved with null calculated fields and criterion "N",
        // even if the model says "S".
        const bool calculado = !s.expressao.trimmed().isEmpty();
        conexao.run(QStringLiteral("select dbo.stored_iae_oen_config_historico('I', :codigo, :cod, :calcfields, "
                                   ":tp_campo, :criterio)"),
                    {codigo, s.codHistorico, calculado ? QVariant(s.expressao) : QVariant(),
                     calculado ? QVariant(s.elemento) : QVariant(),
                     calculado && s.criterio == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N")});
    }
    conexao.run(QStringLiteral("select dbo.stored_iae_oen_config_cliente('I', :codigo, :raiz)"), {codigo, raiz});
    transacao.commit();
    // Set after the commit, so a save that throws does not leave the caller's model with a code
    // that was not stored.
    m.codigo = QString::number(codigo);
    MensagemSistema(nullptr, QStringLiteral("Alterações gravadas com sucesso."), MB_ICONINFORMATION);
    return true;
}

TModeloOEN CarregaModeloOEN(korv::db::Connection& conexao, int codigo)
{
    korv::db::Dataset principal(&conexao,
                                QStringLiteral("select datasource, filtro_clie, filtro_periodo, filtro_status, ordem, "
                                               "notificar, dir, narq, email, host, usuario, passwd, delimitador "
                                               "from dbo.oen_config where codigo = :codigo"));
    principal.setParamValues({codigo});
    principal.open();
    if (principal.isEmpty())
        throw std::runtime_error(QStringLiteral("Modelo de OEN %1 não cadastrado.").arg(codigo).toStdString());
    const auto texto = [&](const char* campo) { return principal.fieldByName(QLatin1String(campo)).asString(); };
    TModeloOEN m;
    m.codigo = QString::number(codigo);
    m.dataSource = texto("datasource");
    m.filtroClie = texto("filtro_clie");
    m.filtroPeriodo = texto("filtro_periodo");
    m.filtroStatus = texto("filtro_status");
    m.ordem = texto("ordem");
    m.notificar = texto("notificar");
    // Plain joining works because Pasta keeps the trailing separator.
    m.caminho = texto("dir") + texto("narq");
    m.email = texto("email");
    m.host = texto("host");
    m.usuario = texto("usuario");
    m.senhaArmazenada = texto("passwd");
    m.delimitador = texto("delimitador");
    // No flag is stored: the save writes null when the delimiter is off, so a non-empty value
    // means it is on.
    m.usaDelimitador = !m.delimitador.isEmpty();

    korv::db::Dataset elementos(&conexao, QStringLiteral("select campo, tamanho, formato, tp_reg, tp_campo "
                                                         "from dbo.oen_config_campos where codigo = :codigo "
                                                         "order by tp_reg, seq"));
    elementos.setParamValues({codigo});
    for (elementos.open(); !elementos.eof(); elementos.next()) {
        const TElementoOEN e{elementos.fieldByName(QStringLiteral("campo")).asString(),
                             elementos.fieldByName(QStringLiteral("tamanho")).asString(),
                             elementos.fieldByName(QStringLiteral("formato")).asString(),
                             elementos.fieldByName(QStringLiteral("tp_campo")).asString()};
        // A section letter other than C or R falls into the detail list. Since the sections have
        // separate lists, seq is the part of the query's order that matters.
        const QString tipo = elementos.fieldByName(QStringLiteral("tp_reg")).asString();
        (tipo == QLatin1String("C") ? m.cabecalho : tipo == QLatin1String("R") ? m.rodape : m.detalhe).append(e);
    }

    korv::db::Dataset status(&conexao, QStringLiteral("select cod_historico, calcfields, tp_campo, criterio_exclusivo "
                                                      "from dbo.oen_config_historico where codigo = :codigo order by id"));
    status.setParamValues({codigo});
    for (status.open(); !status.eof(); status.next())
        m.status.append({status.fieldByName(QStringLiteral("cod_historico")).asInteger(),
                         status.fieldByName(QStringLiteral("calcfields")).asString(),
                         status.fieldByName(QStringLiteral("tp_campo")).asString(),
                         status.fieldByName(QStringLiteral("criterio_exclusivo")).asString()});
    return m;
}

int ModeloOENDoCliente(korv::db::Connection& conexao, const QString& cnpj)
{
    const korv::db::Variant codigo = conexao.queryValue(
        QStringLiteral("select codigo from dbo.oen_config_cliente where codigo_cnpj_cpf = left(:cnpj, 8)"),
        {cnpj.trimmed()});
    // Zero means no model; test for it before calling CarregaModeloOEN, which throws for an
    // unknown code.
    return codigo.isNull() ? 0 : codigo.toInt();
}
