/*
 * Issues dispatch notes in two phases. Gera fills and prices a hidden TNotaDespacho at once and
 * puts it in m_fila; gravaProxima saves it later from the event loop, one request at a time. A
 * second, long-lived TNotaDespacho, FormTrecho, holds the rows typed on the form and works out the
 * route, and preencheND copies its rows into each hidden ND. ValidaDados must have accepted the
 * data before Gera, since the filling dereferences converted figures untested. m_preparando,
 * m_agendada and m_gravando keep preparation and saves apart, while m_processos counts unfinished
 * saves and holds back a close.
 */
#include "documents/emissao/UEmissaoSimplificadaND.h"

#include <QDateTime>
#include <QScopeGuard>
#include <optional>
#include <utility>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCicloND.h"
#include "dispatch/UColetaND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UNotasFiscaisND.h"
#include "dispatch/UPartesND.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;

namespace {

// gravaND starts its entries with these prefixes and ImprimeNDLista recognises a printable entry
// by kOk, cutting it off by length before reading the key.
const QString kOk = QStringLiteral("OK - ");
const QString kNok = QStringLiteral("NOK - ");

bool vazio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

// Returns the first column of the result in the order of the query, leaving out a text that
// already appeared. The comparison is exact, so texts differing in case or blanks are both kept.
QStringList colunaUnica(Connection& conexao, const QString& sql, const QVariantList& valores = {})
{
    Dataset consulta(&conexao, sql);
    consulta.setParamValues(valores);
    consulta.open();
    QStringList textos;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        const QString texto = consulta.field(0).asString();
        if (!textos.contains(texto))
            textos << texto;
    }
    return textos;
}

void defineCampo(TNotaDespacho& nota, const char* campo, const QVariant& valor)
{
    nota.Qry_NotaDespacho->fieldByName(QLatin1String(campo)).setValue(valor);
}

QString campoND(const TNotaDespacho& nota, const char* campo)
{
    return nota.Qry_NotaDespacho->fieldByName(QLatin1String(campo)).asString().trimmed();
}

}  // namespace

// Defined here because the header only forward declares TNotaDespacho, and unique_ptr needs the
// complete type to delete it.
TPedidoGeraND::~TPedidoGeraND() = default;

// Needs both codes and both localities, so the empty route DefineTrecho returns for a missing
// party or a refusal counts as undefined.
bool TrechoEmissaoND::definido() const
{
    return !vazio(siglaOrigem) && !vazio(siglaDestino) && !vazio(localizacaoOrigem) && !vazio(localizacaoDestino);
}

TEmissaoSimplificadaND::TEmissaoSimplificadaND(Connection* conexao, QObject* parent) : QObject(parent), m_conexao(conexao), m_leiturasPartes(std::make_shared<LeiturasPartesND>())
{
    // This already creates FormTrecho, by way of NotasFiscais(), and hands it m_leiturasPartes,
    // which must therefore be set in the initialiser list.
    LimpaDados();
}

TEmissaoSimplificadaND::~TEmissaoSimplificadaND() = default;

TNotaDespacho& TEmissaoSimplificadaND::ObtemFormTrecho()
{
    if (!FormTrecho) {
        FormTrecho = std::make_unique<TNotaDespacho>(m_conexao);
        IncluiND(*FormTrecho);
        FormTrecho->Partes.Leituras = m_leiturasPartes;
        FormTrecho->ModoAutomatico = true;
        // The screen's callback is looked up when the justification is needed, not copied now:
        // FormTrecho is created in the constructor, before the screen can install
        // abreJustificativaNF.
        FormTrecho->Linhas.AbreJustificativaNF = [this] {
            if (abreJustificativaNF)
                abreJustificativaNF();
        };
    }
    return *FormTrecho;
}

Dataset& TEmissaoSimplificadaND::NotasFiscais()
{
    return *ObtemFormTrecho().Qry_NotaFiscal;
}

Dataset& TEmissaoSimplificadaND::Cubagens()
{
    return *ObtemFormTrecho().Qry_Cubagem;
}

bool TEmissaoSimplificadaND::TemNotasFiscais()
{
    return NotasFiscais().isActive() && !NotasFiscais().isEmpty();
}

bool TEmissaoSimplificadaND::TemCubagens()
{
    return Cubagens().isActive() && !Cubagens().isEmpty();
}

// "F" selects the recipient and "T" the third party; any other letter, or none, falls to the
// sender.
QString TEmissaoSimplificadaND::CodigoPagador(const DadosEmissaoND& dados)
{
    if (dados.pagador == QLatin1String("F"))
        return dados.destinatario;
    if (dados.pagador == QLatin1String("T"))
        return dados.terceiro;
    return dados.remetente;
}

int TEmissaoSimplificadaND::IdServicoEscolhido(const QString& servico)
{
    // "Standard - 7" is cut after the hyphen to " 7" and gives 7. ValidaDados reads the 0 of a
    // missing or non-numeric id as no service chosen.
    const qsizetype traco = servico.indexOf(QLatin1Char('-'));
    if (traco < 0)
        return 0;
    bool numero = false;
    const int id = servico.mid(traco + 1).trimmed().toInt(&numero);
    return numero ? id : 0;
}

QStringList TEmissaoSimplificadaND::Embalagens()
{
    return colunaUnica(*m_conexao, QStringLiteral("select ds_embalagem from dbo.embalagem where exibe_nd = :exibe"), {1});
}

QStringList TEmissaoSimplificadaND::Conteudos()
{
    return colunaUnica(*m_conexao, QStringLiteral("select ds_conteudo from dbo.conteudo where exibe_nd = :exibe"), {1});
}

std::optional<ColetaEmissaoND> TEmissaoSimplificadaND::Coleta(const QString& grupo, const QString& numero)
{
    bool grupoOk = false;
    bool numeroOk = false;
    const int codigoGrupo = grupo.trimmed().toInt(&grupoOk);
    const int numeroColeta = numero.trimmed().toInt(&numeroOk);
    // A key that is not two integers is answered as not found without a query.
    if (!grupoOk || !numeroOk)
        return std::nullopt;
    Dataset coleta(m_conexao, QStringLiteral("select cod_cnpj_cpf_remetente, pagador, conteudo, embalagem, "
                                             "cod_cnpj_cpf_destinatario, cod_cnpj_cpf_terceiro, status from dbo.coleta "
                                             "where cod_grupoempresa = :grp and numero_coleta = :nr"));
    coleta.setParamValues({codigoGrupo, numeroColeta});
    coleta.open();
    if (coleta.isEmpty())
        return std::nullopt;
    // The indexes follow the select list, and the select list follows the member order of
    // ColetaEmissaoND; a column added or moved in one must be changed in the other and in the
    // indexes.
    const auto texto = [&coleta](int coluna) { return coleta.field(coluna).asString().trimmed(); };
    return ColetaEmissaoND{texto(0), texto(1), texto(2), texto(3), texto(4), texto(5), texto(6)};
}

void TEmissaoSimplificadaND::LimpaDados()
{
    // Reopened for an ND that does not exist: empty, and editable as the scratch ND's rows are.
    for (Dataset* linhas : {&NotasFiscais(), &Cubagens()}) {
        // A row still being typed is cancelled before the close, so that it is dropped and does
        // not reach the next ND.
        if (linhas->state() == korv::db::DatasetState::Insert || linhas->state() == korv::db::DatasetState::Edit)
            linhas->cancel();
        linhas->close();
        linhas->setParamValues({0, 0});
        linhas->open();
    }
}

TrechoEmissaoND TEmissaoSimplificadaND::DefineTrecho(const DadosEmissaoND& dados)
{
    if (vazio(dados.remetente) || vazio(dados.destinatario))
        return {};
    TNotaDespacho& nota = ObtemFormTrecho();
    nota.ModoAutomatico = true;
    // Whatever the payer letter, the scratch ND carries the payer as a third party: with pagador
    // "F" the recipient's code goes into TER_COD_CNPJ_CPF. It is in place before the exits of
    // sender and recipient run.
    defineCampo(nota, "CIF_FOB", QStringLiteral("T"));
    defineCampo(nota, "TER_COD_CNPJ_CPF", CodigoPagador(dados));
    try {
        defineCampo(nota, "REM_COD_CNPJ_CPF", dados.remetente);
        SaidaRemetenteND(nota);
        defineCampo(nota, "DEST_COD_CNPJ_CPF", dados.destinatario);
        SaidaDestinatarioND(nota);
    } catch (const korv::db::Abort&) {
        // A refusal by either exit means an unknown route. Database errors are not caught here and
        // reach the caller.
        return {};
    }
    return {campoND(nota, "REM_SIGLAAEREA"), campoND(nota, "DEST_SIGLAAEREA"), campoND(nota, "REM_LOCALIZACAO"),
            campoND(nota, "DEST_LOCALIZACAO")};
}

// The route is taken as given, so it must come from DefineTrecho for the same parties. The texts
// returned are the items IdServicoEscolhido later takes the id from.
QStringList TEmissaoSimplificadaND::ServicosDoTrecho(const DadosEmissaoND& dados, const TrechoEmissaoND& trecho)
{
    return colunaUnica(*m_conexao,
                       QStringLiteral("select servico from dbo.stored_fk_servico(cnpj => :cnpj, sig_origem => :o, "
                                      "sig_destino => :d, preemissao => 'N', locorig => :lo, locdest => :ld, "
                                      "vigencia => cast(:vig as timestamp))"),
                       {CodigoPagador(dados).trimmed(), trecho.siglaOrigem, trecho.siglaDestino, trecho.localizacaoOrigem,
                        trecho.localizacaoDestino, QDateTime::currentDateTime()});
}

void TEmissaoSimplificadaND::SaidaColunaNotaFiscal(const QString& campo, const QString& remetente)
{
    TNotaDespacho& nota = ObtemFormTrecho();
    {
        // The check looks for the NF in any other ND of the sender as typed: this form's rows
        // belong to no ND yet.
        TNotaDespacho::RegrasSuspensas suspensas(nota);
        defineCampo(nota, "REM_COD_CNPJ_CPF", remetente);
        defineCampo(nota, "COD_GRUPOEMPRESA", GrupoEmpresaLogado);
        defineCampo(nota, "NUMERO_ND", 0);
        defineCampo(nota, "STATUS_CARGA", QStringLiteral("N"));
    }
    // The inner block above has ended, and `suspensas` with it, so the column's exit runs with the
    // rules back in force and with the sender and key already in the ND.
    SaidaColunaNotaFiscalND(nota, campo);
}

QString TEmissaoSimplificadaND::UltimaDataNF() const
{
    // Being const, this cannot create the scratch ND, so it answers with an empty text when there
    // is none.
    return FormTrecho ? FormTrecho->Linhas.UltimaDataNotaFiscal : QString();
}

RecusaEmissaoND TEmissaoSimplificadaND::ValidaDados(const DadosEmissaoND& d)
{
    if (vazio(d.grupoColeta) || vazio(d.numeroColeta))
        return {QStringLiteral("Informe o número da Coleta!"), CampoEmissaoND::Coleta};
    if (vazio(d.remetente) || vazio(d.destinatario))
        return {QStringLiteral("Informe o CNPJ do Remetente e do Destinatário!"),
                vazio(d.remetente) ? CampoEmissaoND::Remetente : CampoEmissaoND::Destinatario};
    if (d.pagador == QLatin1String("T") && vazio(d.terceiro))
        return {QStringLiteral("Informe o CNPJ do Terceiro!"), CampoEmissaoND::Terceiro};
    // Typed rows stand in for the summary figures: cubage rows make volumes and both weights
    // optional, NF rows make the declared value optional. The same two flags decide below which
    // figures must convert.
    const bool semCubagem = !TemCubagens();
    const bool semNotas = !TemNotasFiscais();
    const QString volumes = QStringLiteral("Informe os dados dos Volumes!");
    if (semCubagem) {
        if (vazio(d.volumes))
            return {volumes, CampoEmissaoND::Volumes};
        if (vazio(d.kgReal))
            return {volumes, CampoEmissaoND::KgReal};
        if (vazio(d.kgCubado))
            return {volumes, CampoEmissaoND::KgCubado};
    }
    if (semNotas && vazio(d.valorDeclarado))
        return {volumes, CampoEmissaoND::ValorDeclarado};
    if (IdServicoEscolhido(d.servico) == 0)
        return {QStringLiteral("Informe o Tipo de Serviço!"), CampoEmissaoND::Servico};
    if (vazio(d.conteudo) || vazio(d.embalagem))
        return {QStringLiteral("Informe o Conteúdo e a Embalagem!"), CampoEmissaoND::Nenhum};
    // Only figures preencheND will read are tested. Volumes typed as "2,5" fail toInt and are
    // refused, while a declared value that does not convert passes when there are NF rows, because
    // it is then not used.
    bool convertidos = !semNotas || Currency::fromText(d.valorDeclarado).has_value();
    if (semCubagem) {
        bool inteiro = false;
        d.volumes.trimmed().toInt(&inteiro);
        convertidos = convertidos && inteiro && Currency::fromText(d.kgReal) && Currency::fromText(d.kgCubado);
    }
    if (!convertidos)
        return {QStringLiteral("Informe os dados dos volumes e o valor declarado!"), CampoEmissaoND::Nenhum};
    return {};
}

bool TEmissaoSimplificadaND::Gera(const DadosEmissaoND& dados)
{
    // Saves wait while an ND is prepared: the preparation lets pending events run, and a save
    // belongs after the press of "Gerar" that queued it.
    m_preparando = true;
    std::unique_ptr<TPedidoGeraND> pedido = preparaND(dados);
    m_preparando = false;
    if (!pedido) {
        // Needed after a failed preparation too: a save posted earlier may have come up during it
        // and stepped aside because m_preparando was set. Without a new post, the requests already
        // in the queue would wait until the next press.
        agendaGravacao();
        return false;
    }
    m_fila.push_back(std::move(pedido));
    // The count rises before the save is posted, so a close asked for from here on waits for it.
    // True means queued; the outcome of the save comes later through resultadoAdicionado.
    atualizaProcessos(+1);
    agendaGravacao();
    return true;
}

std::unique_ptr<TPedidoGeraND> TEmissaoSimplificadaND::preparaND(const DadosEmissaoND& dados)
{
    auto pedido = std::make_unique<TPedidoGeraND>();
    pedido->dados = dados;
    pedido->idServico = IdServicoEscolhido(dados.servico);
    pedido->nota = std::make_unique<TNotaDespacho>(m_conexao);
    // Both are cleared so that a refusal of this ND cannot show a message left by an earlier one.
    UltimaMensagemSilenciada.clear();
    m_duplicidadeAdiada = nullptr;
    try {
        IncluiND(*pedido->nota);
        pedido->nota->Partes.Leituras = m_leiturasPartes;
        pedido->nota->TelaPrefixo.adiaDuplicidade = [this](std::function<QString()> mensagem) {
            m_duplicidadeAdiada = std::move(mensagem);
            // Snapshot to compare with later: if it was empty here and a later refusal keeps a
            // text, the two differ and that text is shown; if nothing changed, the put-off
            // duplicates' message is asked for. Only the Abort branch below does this.
            m_silenciadaAoAdiar = UltimaMensagemSilenciada;
        };
        preencheND(*pedido);
    } catch (const korv::db::Abort&) {
        // The refusal has told the clerk, or kept its text quiet in a run nobody watches (the
        // calculation of a hidden ND): the clerk reads it now. The hidden ND goes with the request.
        mensagemDuplicidadeAdiada();
        if (!ModoSilencioso && !UltimaMensagemSilenciada.isEmpty())
            MensagemSistema(nullptr, UltimaMensagemSilenciada, MB_ICONINFORMATION);
        return nullptr;
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(nullptr, erro.userMessage(), MB_ICONERROR);
        return nullptr;
    }
    // A calculation that returns without an exception is not yet a success; an ND not marked as
    // calculated is discarded instead of queued.
    if (!pedido->nota->Calculada())
        return nullptr;
    return pedido;
}

// The duplicates' message a check put off is the kept one when nothing was kept after it.
void TEmissaoSimplificadaND::mensagemDuplicidadeAdiada()
{
    // Taking the function out of the member first means a put-off check is run at most once.
    const auto mensagem = std::exchange(m_duplicidadeAdiada, nullptr);
    if (!mensagem || UltimaMensagemSilenciada != m_silenciadaAoAdiar)
        return;
    try {
        const QString texto = mensagem();
        if (!texto.isEmpty())
            UltimaMensagemSilenciada = texto;
    } catch (const korv::db::DbError&) {
        // The refusal's own message stands.
    }
}

namespace {

// Runs a step of the hidden ND without the refresh of its places.
template <typename Passo>
void semLugares(TNotaDespacho& nota, Passo passo)
{
    auto lugares = std::exchange(nota.SaidasCidadesND, nullptr);
    // The guard puts the handler back even when the step throws, as a refused step does with
    // Abort.
    const auto repoe = qScopeGuard([&] { nota.SaidasCidadesND = std::move(lugares); });
    passo();
}

// Copies the values of all fields of the current row, so that two states of the ND can be compared
// as lists.
QVariantList valoresND(const Dataset& nd)
{
    QVariantList valores;
    valores.reserve(nd.fieldCount());
    for (int i = 0; i < nd.fieldCount(); ++i)
        valores << nd.field(i).value();
    return valores;
}

// Runs a step of the hidden ND that refreshes its places more than once: a refresh finding the
// ND as the last one left it is not run again.
template <typename Passo>
void lugaresUmaVez(TNotaDespacho& nota, Passo passo)
{
    auto lugares = nota.SaidasCidadesND;
    if (!lugares) {
        passo();
        return;
    }
    std::optional<QVariantList> deixados;
    // The first refresh always runs, as there is no snapshot yet. The snapshot is taken after the
    // refresh because the refresh may itself change the ND; one taken before would then make the
    // next comparison fail even with nothing new typed.
    nota.SaidasCidadesND = [&lugares, &deixados](TNotaDespacho& n) {
        if (deixados && *deixados == valoresND(*n.Qry_NotaDespacho))
            return;
        lugares(n);
        deixados = valoresND(*n.Qry_NotaDespacho);
    };
    // Declared after `lugares` and `deixados`, the guard runs before they are destroyed, so the
    // temporary handler, which refers to both, does not outlive them.
    const auto repoe = qScopeGuard([&] { nota.SaidasCidadesND = std::move(lugares); });
    passo();
}

}  // namespace

void TEmissaoSimplificadaND::preencheND(TPedidoGeraND& pedido)
{
    const DadosEmissaoND& d = pedido.dados;
    TNotaDespacho& nota = *pedido.nota;
    Dataset& nd = *nota.Qry_NotaDespacho;
    // A hidden ND has no PAB dialog to offer: the payer's PAB is not asked for.
    nota.ModoAutomatico = true;
    const QString preEmissao = d.preEmissao ? QStringLiteral("S") : QStringLiteral("N");
    defineCampo(nota, "NOTA_IMPRESSA", preEmissao);
    defineCampo(nota, "PREEMISSAO", preEmissao);
    defineCampo(nota, "COD_GRUPOEMPRESA_COLETA", d.grupoColeta.trimmed().toInt());
    defineCampo(nota, "COD_COLETA", d.numeroColeta.trimmed().toInt());
    // One clock reading serves both the pick-up's realization, written to the minute, and
    // DATA_EMISSAO, so the two cannot fall on different minutes or days.
    const QDateTime agora = QDateTime::currentDateTime();
    if (!ColetaND(nota).AtualizaRealizacaoColeta(agora.toString(QStringLiteral("dd/MM/yyyy hh:mm"))))
        throw korv::db::Abort();
    defineCampo(nota, "DATA_EMISSAO", agora);
    defineCampo(nota, "CIF_FOB", d.pagador);
    defineCampo(nota, "CONTEUDO", d.conteudo);
    defineCampo(nota, "EMBALAGEM", d.embalagem);
    defineCampo(nota, "OBSERVACAO", d.observacao);
    defineCampo(nota, "REM_COD_CNPJ_CPF", d.remetente.trimmed());
    // The places of the route are refreshed by the recipient's exit, with both parties in.
    semLugares(nota, [&] { SaidaRemetenteND(nota); });
    // From the recipient's exit to the end of the calculation nothing is written: each look-up is
    // asked once for all of them (the route's city codes and localities the exit's place refresh
    // resolved included), and the service step's go in one request, as in the calculation.
    ContextoFreteND& contexto = nota.Contexto();
    contexto.ConsultasDoCalculoND.emplace();
    // The look-ups kept for this calculation go when the method ends, by return or by exception;
    // Gravar runs later on the same ND and must not work from them.
    const auto esquece = qScopeGuard([&] { contexto.ConsultasDoCalculoND.reset(); });
    defineCampo(nota, "DEST_COD_CNPJ_CPF", d.destinatario.trimmed());
    lugaresUmaVez(nota, [&] { SaidaDestinatarioND(nota); });
    if (d.pagador == QLatin1String("T")) {
        defineCampo(nota, "TER_COD_CNPJ_CPF", d.terceiro.trimmed());
        SaidaTerceiroND(nota);
    }
    defineCampo(nota, "EXT_ID_SERVICO", pedido.idServico);
    // Automatic mode is off for the service step alone and is switched on again before the result
    // is checked, so the calculation runs with it on.
    nota.ModoAutomatico = false;
    // The service changes no place of the route the recipient's exit has just refreshed.
    bool servicoAplicado = false;
    semLugares(nota, [&] {
        EscolheServicoND(nota, false);
        servicoAplicado = ConfirmaServicoND(nota);
    });
    nota.ModoAutomatico = true;
    if (!servicoAplicado)
        throw korv::db::Abort();
    // NF rows take precedence over the summary value. Without rows the converted value is
    // dereferenced directly, which relies on ValidaDados having accepted the same data; the
    // weights below depend on it in the same way.
    if (TemNotasFiscais())
        ColetaND(nota).CopiaNFsND(NotasFiscais());
    else
        nd.fieldByName(QStringLiteral("VALOR_TOT_NOTA_FISCAL")).setAsCurrency(*Currency::fromText(d.valorDeclarado));
    if (TemCubagens()) {
        ColetaND(nota).CopiaCubagemND(Cubagens());
        // The warehouse cubage the form's rows brought is this ND's to confirm.
        nota.Linhas.NrReservaCubagem = ObtemFormTrecho().Linhas.NrReservaCubagem;
        // The reservation moves rather than being copied: if the number stayed on the form, the
        // next ND with cubage rows would take it as well.
        ObtemFormTrecho().Linhas.NrReservaCubagem = 0;
    } else {
        nd.fieldByName(QStringLiteral("QUANT_TOT_VOLUME")).setAsInteger(d.volumes.trimmed().toInt());
        nd.fieldByName(QStringLiteral("QUANT_TOT_PESOREAL")).setAsCurrency(*Currency::fromText(d.kgReal));
        nd.fieldByName(QStringLiteral("QUANT_TOT_PESOCUBADO")).setAsCurrency(*Currency::fromText(d.kgCubado));
    }
    // Comes last because volumes, weights and declared value must be in place, from rows or from
    // summary figures.
    nota.Calcular();
}

void TEmissaoSimplificadaND::agendaGravacao()
{
    // These tests make the method harmless to call at any time: at most one save is posted, and
    // none while one is running, since gravaProxima posts the next itself.
    if (m_agendada || m_gravando || m_fila.empty())
        return;
    m_agendada = true;
    // The queued call lets Gera return to the screen before the save starts. With `this` as
    // context, Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before anything else, otherwise later calls of agendaGravacao would see a
            // post that no longer exists. When an ND is being prepared nothing is saved here; Gera
            // posts again at its end.
            m_agendada = false;
            if (!m_preparando)
                gravaProxima();
        },
        Qt::QueuedConnection);
}

void TEmissaoSimplificadaND::gravaProxima()
{
    if (m_gravando || m_fila.empty())
        return;
    m_gravando = true;
    std::unique_ptr<TPedidoGeraND> pedido = std::move(m_fila.front());
    m_fila.pop_front();
    gravaND(*pedido);
    // The hidden ND is freed before the count falls, because the last decrement may release a
    // waiting close. m_gravando also has to be false by then, or agendaGravacao would return
    // without posting the next save.
    pedido.reset();
    m_gravando = false;
    atualizaProcessos(-1);
    agendaGravacao();
}

void TEmissaoSimplificadaND::gravaND(TPedidoGeraND& pedido)
{
    TNotaDespacho& nota = *pedido.nota;
    nota.Gravacao.TipoRegistroNovaND = QStringLiteral("F");
    // Emptied so that the Abort branch takes its text from this save alone; if the refusal showed
    // nothing, a fixed text is used.
    UltimaMensagemSistema.clear();
    try {
        nota.Gravar();
        const QString entrada = kOk + campoND(nota, "COD_GRUPOEMPRESA") + QLatin1Char('-') + campoND(nota, "NUMERO_ND");
        // Group 1 and number 2345 give "OK - 1-2345", the form ImprimeNDLista splits again. An ND
        // already in the list is not entered a second time.
        if (!m_resultados.contains(entrada))
            adicionaResultado(entrada);
    } catch (const korv::db::Abort&) {
        // The refusal has shown its own message: it is the entry's text.
        adicionaResultado(kNok + (UltimaMensagemSistema.isEmpty() ? QStringLiteral("Operação cancelada.") : UltimaMensagemSistema));
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(nullptr, erro.userMessage(), MB_ICONERROR);
        adicionaResultado(kNok + erro.userMessage());
    } catch (const std::exception& erro) {
        const QString texto = QString::fromUtf8(erro.what());
        MensagemSistema(nullptr, texto, MB_ICONERROR);
        adicionaResultado(kNok + texto);
    }
}

void TEmissaoSimplificadaND::adicionaResultado(const QString& entrada)
{
    m_resultados << entrada;
    emit resultadoAdicionado(entrada);
}

void TEmissaoSimplificadaND::atualizaProcessos(int passo)
{
    m_processos = std::max(0, m_processos + passo);
    emit processosMudaram(m_processos);
    // With two saves pending and a close refused by PedeFechamento, the count goes to 1 and then
    // 0, and only then is the close released. The flag is cleared before the signal, so one
    // release answers the request.
    if (m_processos == 0 && m_fechamentoPendente) {
        m_fechamentoPendente = false;
        emit fechamentoLiberado();
    }
}

bool TEmissaoSimplificadaND::PedeFechamento()
{
    if (m_processos == 0)
        return true;
    m_fechamentoPendente = true;
    return false;
}

bool TEmissaoSimplificadaND::ImprimeNDLista(const QString& entrada)
{
    if (!entrada.startsWith(kOk) || !imprime)
        return false;
    const QString chave = entrada.mid(kOk.size()).trimmed();
    const qsizetype traco = chave.indexOf(QLatin1Char('-'));
    bool grupoOk = false;
    bool numeroOk = false;
    const int grupo = chave.left(traco).trimmed().toInt(&grupoOk);
    const int numero = chave.mid(traco + 1).trimmed().toInt(&numeroOk);
    // "1-2345" splits into 1 and 2345. The missing hyphen must be tested as well: left(-1) and
    // mid(0) both return the whole text, so "2345" would otherwise pass as group and number alike.
    if (traco < 0 || !grupoOk || !numeroOk)
        return false;
    Dataset nd(m_conexao, QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = :grp and numero_nd = :nd"));
    Dataset cubagem(m_conexao, QStringLiteral("select * from dbo.nota_despacho_cubagem where cod_grupoempresa = :grp "
                                              "and numero_nd = :nd order by sequencia_cubagem"));
    Dataset notas(m_conexao, QStringLiteral("select * from dbo.nota_despacho_notafiscal where cod_grupoempresa = :grp "
                                            "and numero_nd = :nd order by sequencia_notafiscal"));
    // The print reads the saved rows back from the database, since the hidden ND was freed when
    // its save ended. If the ND is no longer there, nothing is printed and the answer is false.
    for (Dataset* dados : {&nd, &cubagem, &notas}) {
        dados->setParamValues({grupo, numero});
        dados->open();
    }
    if (nd.isEmpty())
        return false;
    imprime(nd, cubagem, notas);
    return true;
}
