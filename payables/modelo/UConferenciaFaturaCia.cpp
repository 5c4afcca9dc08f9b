#include "payables/modelo/UConferenciaFaturaCia.h"

#include <QDateTime>

#include "payables/modelo/UParametrosRegistro.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

const QString kSqlFatura =
    QStringLiteral("select * from dbo.faturacia where sig_transportadora = :sig_transportadora and fatura = :fatura");
const QString kSqlItens = QStringLiteral(
    "select * from dbo.faturaciaitem where sig_transportadora = :sig_transportadora and fatura = :fatura order by num_awb");
const QString kSqlViewConf = QStringLiteral(
    "select * from dbo.view_conf_fatcia where sig_transportadora = :sig_transportadora and fatura = :fatura order by num_awb");
const QString kSqlLog = QStringLiteral(
    "select sig_transportadora, fatura, num_awb, usuario, dt_hora, acao from dbo.faturaciaitem_log "
    "where sig_transportadora = :sig_transportadora and fatura = :fatura order by seq desc");

}  // namespace

TConferenciaFaturaCia::TConferenciaFaturaCia(korv::db::Connection* conexao, QString usuario, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_usuario(std::move(usuario))
{
    Qry_FaturaCia = new Dataset(conexao, kSqlFatura, this);
    Qry_Itens = new Dataset(conexao, kSqlItens, this);
    Qry_ViewConf = new Dataset(conexao, kSqlViewConf, this);
    Qry_ItensLog = new Dataset(conexao, kSqlLog, this);
}

void TConferenciaFaturaCia::mensagem(const QString& texto, int icone, bool quieta)
{
    UltimaMensagem = texto;
    if (quieta && !ModoInterativo)
        return;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

void TConferenciaFaturaCia::atualiza()
{
    if (Tela.atualiza)
        Tela.atualiza();
}

void TConferenciaFaturaCia::define(const char* campo, const QVariant& valor)
{
    Qry_FaturaCia->fieldByName(QLatin1String(campo)).setValue(valor);
}

bool TConferenciaFaturaCia::vazio(const char* campo) const
{
    const korv::db::Field& f = Qry_FaturaCia->fieldByName(QLatin1String(campo));
    return f.isNull() || f.asString().trimmed().isEmpty();
}

bool TConferenciaFaturaCia::EmEdicao() const
{
    return Qry_FaturaCia->state() == DatasetState::Insert || Qry_FaturaCia->state() == DatasetState::Edit;
}

bool TConferenciaFaturaCia::Inserindo() const
{
    return Qry_FaturaCia->state() == DatasetState::Insert;
}

QString TConferenciaFaturaCia::Texto(const char* campo) const
{
    if (!Qry_FaturaCia->isActive() || (Qry_FaturaCia->isEmpty() && !EmEdicao()))
        return {};
    return Qry_FaturaCia->fieldByName(QLatin1String(campo)).asString().trimmed();
}

ChaveFaturaCia TConferenciaFaturaCia::Chave() const
{
    return {Texto("SIG_TRANSPORTADORA"), Texto("FATURA")};
}

QStringList TConferenciaFaturaCia::Analistas() const
{
    Dataset usuarios(m_conexao, QStringLiteral("select distinct usuario from dbo.modulousua where idgrupo = 27 order by usuario"));
    usuarios.open();
    QStringList nomes;
    for (usuarios.first(); !usuarios.eof(); usuarios.next())
        nomes << usuarios.field(0).asString().trimmed();
    return nomes;
}

bool TConferenciaFaturaCia::AnalistaAlteravel() const
{
    // The combos are not bound: until the save the field holds what is stored.
    return Texto("STATUS_ANALISE_FATURA") != QLatin1String("B");
}

void TConferenciaFaturaCia::Incluir()
{
    Acao = QStringLiteral("I");
    Qry_FaturaCia->close();
    Qry_FaturaCia->setParamValues({Variant(), Variant()});
    Qry_FaturaCia->open();
    Qry_FaturaCia->append();
    StatusSistema = QStringLiteral("L");
    define("STATUS", QStringLiteral("L"));
    define("STATUS_ANALISE_FATURA", QStringLiteral("X"));
    atualiza();
    if (Tela.foco)
        Tela.foco(QStringLiteral("SIG_TRANSPORTADORA"));
}

void TConferenciaFaturaCia::Alterar()
{
    if (!Aberta() || EmEdicao())
        return;
    Acao = QStringLiteral("A");
    Qry_FaturaCia->edit();
    atualiza();
}

void TConferenciaFaturaCia::Cancelar()
{
    if (EmEdicao())
        Qry_FaturaCia->cancel();
    StatusSistema = Texto("STATUS");
    atualiza();
}

ChaveFaturaCia TConferenciaFaturaCia::Gravar(const QString& analista, const QString& statusAnalise)
{
    if (!EmEdicao())
        throw korv::db::Abort();
    if (vazio("SIG_TRANSPORTADORA") || vazio("FATURA") || vazio("VENCIMENTO_FAT")) {
        mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), ConferenciaAviso, true);
        throw korv::db::Abort();
    }
    define("USUARIO_ANALISTA", analista.trimmed().isEmpty() ? QVariant() : QVariant(analista.trimmed()));
    define("STATUS_ANALISE_FATURA", statusAnalise.isEmpty() ? QVariant() : QVariant(statusAnalise));

    StoredProc registro(m_conexao, QStringLiteral("STORED_IAE_FATURACIA"));
    PreencheRegistro(registro, *Qry_FaturaCia);
    korv::db::Params& p = registro.parameters();
    p.byName(QStringLiteral("@TIPO")).value = Acao;
    p.byName(QStringLiteral("@STATUS")).value = StatusSistema.isEmpty() ? Variant() : Variant(StatusSistema);
    p.byName(QStringLiteral("@RETORNASIG")).value = Variant();
    p.byName(QStringLiteral("@RETORNAFATURA")).value = Variant();
    registro.execute();
    const ChaveFaturaCia chave{p.byName(QStringLiteral("@RETORNASIG")).asString().trimmed(),
                               p.byName(QStringLiteral("@RETORNAFATURA")).asString().trimmed()};
    Qry_FaturaCia->cancel();
    Abre(chave);
    return chave;
}

bool TConferenciaFaturaCia::Excluir()
{
    if (!Aberta() || EmEdicao())
        return false;
    if (!(Tela.pergunta && Tela.pergunta(QStringLiteral("- Confirma exclusão"))))
        return false;
    Acao = QStringLiteral("E");
    const ChaveFaturaCia chave = Chave();
    StoredProc registro(m_conexao, QStringLiteral("STORED_IAE_FATURACIA"));
    for (korv::db::Param& param : registro.parameters())
        if (param.isInput())
            param.value = Variant();
    registro.parameters().byName(QStringLiteral("@TIPO")).value = Acao;
    registro.parameters().byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = chave.transportadora;
    registro.parameters().byName(QStringLiteral("@FATURA")).value = chave.fatura;
    registro.execute();
    Abre(chave);
    return true;
}

bool TConferenciaFaturaCia::Pesquisar()
{
    std::optional<ChaveFaturaCia> chave;
    if (!ChaveTransportadora.trimmed().isEmpty())
        chave = ChaveFaturaCia{ChaveTransportadora.trimmed(), ChaveFatura.trimmed()};
    else if (Tela.pesquisaFatura)
        chave = Tela.pesquisaFatura();
    if (!chave || chave->transportadora.isEmpty()) {
        Fecha();
        return false;
    }
    return Abre(*chave);
}

bool TConferenciaFaturaCia::Abre(const ChaveFaturaCia& chave)
{
    if (EmEdicao())
        Qry_FaturaCia->cancel();
    for (Dataset* d : {Qry_FaturaCia, Qry_Itens, Qry_ViewConf, Qry_ItensLog}) {
        d->close();
        d->setParamValues({chave.transportadora, chave.fatura});
        d->open();
    }
    StatusSistema = Texto("STATUS");
    atualiza();
    return Aberta();
}

void TConferenciaFaturaCia::Fecha()
{
    if (EmEdicao())
        Qry_FaturaCia->cancel();
    for (Dataset* d : {Qry_FaturaCia, Qry_Itens, Qry_ViewConf, Qry_ItensLog})
        d->close();
    StatusSistema.clear();
    atualiza();
}

void TConferenciaFaturaCia::ConfereTransportadora()
{
    if (!EmEdicao() || vazio("SIG_TRANSPORTADORA"))
        return;
    const QString existe =
        m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_transportadora(:sigla)"), {Texto("SIG_TRANSPORTADORA")})
            .toString();
    if (existe == QStringLiteral("NÃO")) {
        define("SIG_TRANSPORTADORA", QVariant());
        mensagem(QStringLiteral("Transportadora não Existe."), ConferenciaAviso, false);
        if (Tela.foco)
            Tela.foco(QStringLiteral("SIG_TRANSPORTADORA"));
        throw korv::db::Abort();
    }
}

void TConferenciaFaturaCia::VencimentoProrrogadoAlterado()
{
    if (!EmEdicao())
        return;
    const bool sem = vazio("VENCIMENTO_PRORROGADO");
    define("VENCIMENTO_PRORROGADO_USUARIO", sem ? QVariant() : QVariant(m_usuario.left(15)));
    define("VENCIMENTO_PRORROGADO_DATA", sem ? QVariant() : QVariant(QDateTime::currentDateTime()));
}

void TConferenciaFaturaCia::LimpaVencimento()
{
    if (EmEdicao())
        define("VENCIMENTO_FAT", QVariant());
}
