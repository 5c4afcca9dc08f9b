/*
 * Takes a waybill that is already open from the print button to paper. Imprimir1Click runs
 * comando, which checks the panel, stores a pending change, asks the database to put the waybill
 * in transit and only then prints, so a refusal by one of those checks leaves the transit status
 * alone. Both branches share the transit step: manifest mode ends in an MDF-e or the road
 * manifest, the other mode in labels and the carrier's form. Painel and Tela must be filled before
 * the call, and m_emTransito carries the outcome of the transit step back to Imprimir1Click.
 */
#include "airwaybills/modelo/UImpressaoAWB.h"

#include <QDir>
#include <QFileInfo>

#include "airwaybills/modelo/UAWB.h"
#include "airwaybills/modelo/UFormularioAWB.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/Dataset.h"

const QString TImpressaoAWB::kManifestoRodoviario = QStringLiteral("Manifesto_Rodoviario_Proc.rpt");

namespace {

// The wait cursor of a command, restored on every way out.
class Espera {
public:
    explicit Espera(const TelaImpressaoAWB& tela) : m_tela(tela) {}
    ~Espera()
    {
        // Restores the cursor only if liga ran, so a command refused before that point never
        // touches it.
        if (m_ligada && m_tela.cursorEspera)
            m_tela.cursorEspera(false);
    }
    void liga()
    {
        // Repeated calls switch the cursor on once; the flag is set even without a hook, which the
        // destructor tests again.
        if (!m_ligada && m_tela.cursorEspera)
            m_tela.cursorEspera(true);
        m_ligada = true;
    }

private:
    const TelaImpressaoAWB& m_tela;
    bool m_ligada = false;
};

}  // namespace

TImpressaoAWB::TImpressaoAWB(TAWB& awb) : m_awb(awb) {}

void TImpressaoAWB::mensagem(const QString& texto, int icone)
{
    if (m_awb.Tela.mensagem)
        m_awb.Tela.mensagem(texto, icone);
}

bool TImpressaoAWB::pergunta(const QString& texto)
{
    // With no hook to ask, the answer counts as no, and comando then stops at its weight and
    // volumes question.
    return m_awb.Tela.pergunta && m_awb.Tela.pergunta(texto);
}

void TImpressaoAWB::fechaPainel()
{
    if (Tela.fechaPainel)
        Tela.fechaPainel();
}

// The road manifest's data, in this order; the first failure stops the command.
bool TImpressaoAWB::confereManifesto()
{
    const PainelImpressaoAWB& p = Painel;
    if (p.freteOrigem.trimmed().isEmpty() || p.freteDestino.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe o frete origem e o frete destino!"), IconeAWBInformacao);
        return false;
    }
    if (p.cpfMotorista.trimmed().isEmpty() || p.placa.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe os dados do Motorista e do Veículo!"), IconeAWBInformacao);
        return false;
    }
    if (p.cartaoPedagio.trimmed().isEmpty() || p.valorPedagio.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe os dados do Pedágio!"), IconeAWBInformacao);
        return false;
    }
    // The two freights are parsed before they are added, so text that is not a number gets its own
    // message instead of a wrong sum.
    const std::optional<korv::db::Currency> origem = korv::db::Currency::fromText(p.freteOrigem);
    const std::optional<korv::db::Currency> destino = korv::db::Currency::fromText(p.freteDestino);
    if (!origem || !destino) {
        mensagem(QStringLiteral("O frete origem e o frete destino devem ser valores numéricos!"), IconeAWBInformacao);
        return false;
    }
    const std::optional<korv::db::Currency> total = korv::db::Currency::fromText(m_awb.TotalAWB);
    // The comparison is exact, with no tolerance: for a waybill of 100, freights of 60 and 40
    // pass, while 60 and 39.99 are refused. A total that cannot be parsed is refused with the same
    // message.
    if (!total || *origem + *destino != *total) {
        mensagem(QStringLiteral("A soma do frete origem e frete destino deve ser igual ao valor do AWB!"), IconeAWBInformacao);
        return false;
    }
    if (m_awb.Campo("DATA_PREVISAO_CHEGADA").isEmpty()) {
        mensagem(QStringLiteral("A impressão do manifesto não é permitida se a data de previsão de chegada do AWB não estiver informada!"),
                 IconeAWBInformacao);
        return false;
    }
    // An empty answer accepts the manifest; any other text is the refusal itself and is shown as
    // it came. It is asked last, after the checks that need no request.
    const QString recusa = m_awb.Conexao()
                               .queryValue(QStringLiteral("select dbo.stored_verifica_manifesto_awb(:t, :a, :cpf, :placa)"),
                                           {m_awb.Campo("SIG_TRANSPORTADORA"), m_awb.Campo("AWB"), m_awb.Campo("CPF_MOTORISTA"),
                                            m_awb.Campo("PLACA_VEICULO")})
                               .toString()
                               .trimmed();
    if (!recusa.isEmpty()) {
        mensagem(recusa, IconeAWBInformacao);
        return false;
    }
    return true;
}

// A waybill left in change by the manifest button is stored (with the manifest data typed)
// and shown again; a refused save stops the command.
bool TImpressaoAWB::gravaSeAlterado()
{
    // Only a change ("A") still in edit is stored; in any other state the command goes on with the
    // waybill as it is.
    if (m_awb.Acao != QLatin1String("A") || !m_awb.EmEdicao())
        return true;
    try {
        m_awb.GravaAWB();
    } catch (const korv::db::Abort&) {
        // An Abort stops the command without a message from here, unlike other exceptions, whose
        // text is shown.
        return false;
    } catch (const std::exception& erro) {
        mensagem(QString::fromUtf8(erro.what()), IconeAWBInformacao);
        return false;
    }
    // The waybill is reopened by the key the save returned, so the Campo reads that follow see the
    // stored row.
    m_awb.abreAWB(m_awb.RetornoAWB.transportadora, m_awb.RetornoAWB.awb, false);
    return true;
}

bool TImpressaoAWB::confereFaixa()
{
    // The volume count of the waybill goes along with the two typed limits; no result means the
    // range is accepted. A refusal also says which of the two edits should take the focus.
    const std::optional<RecusaFaixaAWB> recusa = ConfereFaixaEtiquetasAWB(Painel.nrIni, Painel.nrFim, m_awb.Campo("QTDEVOLUMES"));
    if (!recusa)
        return true;
    mensagem(recusa->mensagem, IconeAWBInformacao);
    if (Tela.foco)
        Tela.foco(recusa->focoFinal ? FocoImpressaoAWB::NrFim : FocoImpressaoAWB::NrIni);
    return false;
}

// Returns the refusal text, or an empty string when the waybill was put in transit. The caller
// shows the text; m_emTransito keeps the outcome for the reload in Imprimir1Click.
QString TImpressaoAWB::transito()
{
    const QString recusa = m_awb.Conexao()
                               .queryValue(QStringLiteral("select retmsg from dbo.stored_status_awb_transito(:a, :t)"),
                                           {m_awb.Campo("AWB"), m_awb.Campo("SIG_TRANSPORTADORA")})
                               .toString()
                               .trimmed();
    m_emTransito = recusa.isEmpty();
    return recusa;
}

bool TImpressaoAWB::Imprimir1Click()
{
    if (!m_awb.Aberto())
        return false;
    // The flag is a member and outlives a command, so it is cleared here; otherwise a command that
    // stops early would reload because of the previous one.
    m_emTransito = false;
    const bool feito = comando();
    // The screen shows the status the command gave the waybill.
    if (m_emTransito && !m_awb.EmEdicao())
        m_awb.abreAWB(m_awb.Campo("SIG_TRANSPORTADORA"), m_awb.Campo("AWB"), false);
    // The reload depends on the transit step and not on this result: a command with nothing ticked
    // returns true without one. A waybill still in edit is not reloaded either.
    return feito;
}

bool TImpressaoAWB::comando()
{
    Espera espera(Tela);
    if (Painel.awb && Painel.modoManifesto && !confereManifesto())
        return false;
    if (!gravaSeAlterado())
        return false;
    // Nothing is ticked to print: a pending change has been stored by now, the panel closes and
    // the transit status is not touched.
    if (!Painel.selecao && !Painel.etiquetas && !Painel.awb && !Painel.wzt) {
        fechaPainel();
        return true;
    }
    // Must run before the panel closes, because a refused range sends the focus to one of the
    // panel's edits.
    if (Painel.selecao && !confereFaixa())
        return false;
    fechaPainel();

    // This branch always returns, so labels and the carrier's form are not printed in manifest
    // mode. A ticked MDF-e takes the place of the printed manifest, which otherwise comes out in
    // two copies.
    if (Painel.modoManifesto) {
        espera.liga();
        if (const QString recusa = transito(); !recusa.isEmpty()) {
            mensagem(recusa, IconeAWBErro);
            return false;
        }
        if (Painel.mdfe) {
            if (Tela.geraMDFe)
                Tela.geraMDFe();
            return true;
        }
        imprimeManifestoRodoviario(2);
        return true;
    }

    // Packaging whose text contains "SACO" (the search is case-sensitive) needs its LACRE. Like
    // the question below, this comes before transito so that stopping here leaves the status
    // unchanged.
    if (m_awb.Campo("EMBALAGEM").contains(QLatin1String("SACO")) && m_awb.Qry_Awb->fieldByName(QStringLiteral("LACRE")).isNull()) {
        mensagem(QStringLiteral("Obrigatório Preenchimento do Campo Lacre. Impressão Cancelada"), IconeAWBInformacao);
        return false;
    }
    if (!pergunta(QStringLiteral("As Informações de Peso e Volumes estão corretos?")))
        return false;
    if (const QString recusa = transito(); !recusa.isEmpty()) {
        mensagem(recusa, IconeAWBErro);
        return false;
    }
    // Switched on after the question, so the clerk does not answer it under a wait cursor.
    espera.liga();
    // If the labels fail, the form is skipped, yet the result stays true: the checks passed and
    // the waybill is already in transit.
    if (Painel.etiquetas && !ImprimeEtiquetasAWB(m_awb.Campo("SIG_TRANSPORTADORA"), Painel.nrIni, Painel.nrFim))
        return true;
    // The result is not used, since formularioDaCompanhia tells the clerk about its own refusals
    // and the labels may be out already.
    if (Painel.awb || Painel.wzt)
        formularioDaCompanhia();
    return true;
}

DadosEtiquetaAWB TImpressaoAWB::DadosEtiquetas() const
{
    korv::db::Dataset& a = *m_awb.Qry_Awb;
    DadosEtiquetaAWB d;
    d.awb = m_awb.Campo("AWB");
    d.transportadora = m_awb.Campo("SIG_TRANSPORTADORA");
    d.destino = m_awb.Campo("SIG_DESTINO");
    d.via = m_awb.Campo("VIA");
    d.volumes = m_awb.Campo("QTDEVOLUMES");
    d.pesoReal = a.fieldByName(QStringLiteral("PESO_REAL")).asCurrency();
    d.pesoTaxado = a.fieldByName(QStringLiteral("PESO_TAXADO")).asCurrency();
    d.altura = Painel.altura;
    // Taken once for the whole set, so one run of labels shares a single time.
    d.agora = QDateTime::currentDateTime();
    return d;
}

bool TImpressaoAWB::ImprimeEtiquetasAWB(const QString& transportadora, const QString& primeiro, const QString& ultimo)
{
    const std::optional<FaixaEtiquetasAWB> faixa = ResolveFaixaEtiquetasAWB(primeiro, ultimo, m_awb.Campo("QTDEVOLUMES"));
    if (!faixa)
        return false;
    DadosEtiquetaAWB dados = DadosEtiquetas();
    // The carrier passed in replaces the one read from the waybill.
    dados.transportadora = transportadora;
    // The whole range is built as one block of bytes and sent in a single write, in the printer
    // language chosen on the panel.
    const QByteArray bytes = Painel.linguagem == LinguagemEtiquetaAWB::DPL ? EtiquetasAWBDPL(dados, faixa->primeiro, faixa->ultimo)
                                                                         : EtiquetasAWBZPL(dados, faixa->primeiro, faixa->ultimo);
    const ResultadoImpressao resultado = Tela.escrevePorta ? Tela.escrevePorta(Painel.porta, bytes) : EscrevePorta(Painel.porta, bytes);
    if (!resultado.ok) {
        mensagem(QStringLiteral("Não foi possível imprimir a(s) etiqueta(s)!\r") + DescreveImpressao(resultado), IconeAWBErro);
        return false;
    }
    if (resultado.arquivo)
        mensagem(QStringLiteral("Etiqueta(s) do AWB %1 %2: ").arg(dados.transportadora, dados.awb) + DescreveImpressao(resultado),
                 IconeAWBInformacao);
    return true;
}

// The carrier's form: a spreadsheet minute or a report; without its file, the road manifest.
bool TImpressaoAWB::formularioDaCompanhia()
{
    korv::db::Dataset formularios(&m_awb.Conexao(),
                                  QStringLiteral("select formulario_awb, formulario_awb_requisicao "
                                                 "from dbo.stored_fk_tipo_transportadora(:sigla, :tipo)"));
    formularios.setParamValues({m_awb.Campo("SIG_TRANSPORTADORA"), m_awb.Campo("TIPO_TARIFA")});
    formularios.open();
    // The fields are read by position, so the order of the select list matters: first the
    // waybill's form, then the requisition's.
    const QString doAwb = formularios.field(0).asString().trimmed();
    const QString daRequisicao = formularios.field(1).asString().trimmed();
    if (doAwb.isEmpty() && daRequisicao.isEmpty()) {
        mensagem(QStringLiteral("Não Existe Formulário para Esta Companhia."), IconeAWBInformacao);
        return false;
    }
    // Type "R" takes the requisition form and any other type the waybill's. The test above refuses
    // only when both are empty, so the name chosen here can still be empty and goes through the
    // name check.
    const QString nome = m_awb.Campo("TP_AWB") == QLatin1String("R") ? daRequisicao : doAwb;
    if (!NomeArquivoFormularioValido(nome)) {
        mensagem(QStringLiteral("Ocorreu o seguinte erro: Nome de formulário inválido: %1").arg(nome), IconeAWBErro);
        return false;
    }
    FormularioAWB = QDir(Tela.pasta).filePath(nome);
    // A spreadsheet goes straight on without baixaRelatorio, as its download belongs to
    // Tela.minuta. A report whose file cannot be had, or a missing hook, falls through to the road
    // manifest.
    if (FormularioEhPlanilha(nome) || (Tela.baixaRelatorio && Tela.baixaRelatorio(FormularioAWB))) {
        ImprimeFormularioAWB();
        return true;
    }
    // Without the carrier's form the road manifest is printed in its place.
    const auto permite = [this] {
        return m_awb.Conexao()
            .queryValue(QStringLiteral("select dbo.stored_permite_impressao_awb_manifesto(:s, :t, :a)"),
                        {Tela.sessaoWeb ? Tela.sessaoWeb() : QString(), m_awb.Campo("SIG_TRANSPORTADORA"), m_awb.Campo("AWB")})
            .toString()
            .trimmed();
    };
    QString recusa = permite();
    bool emitido = false;
    // The text must match the database's answer exactly. With the MDF-e ticked it is issued and
    // permission asked again: if the second answer is empty, emitido keeps the block below from
    // issuing it twice. If the first answer was already empty, the MDF-e is issued there instead.
    if (recusa == QStringLiteral("MDF-e não emitido!") && Painel.mdfe) {
        if (Tela.geraMDFe)
            Tela.geraMDFe();
        emitido = true;
        recusa = permite();
    }
    if (!recusa.isEmpty()) {
        mensagem(recusa, IconeAWBAviso);
        return false;
    }
    if (Painel.mdfe) {
        if (!emitido && Tela.geraMDFe)
            Tela.geraMDFe();
        if (Tela.reabreCancelamento)
            Tela.reabreCancelamento();
    } else {
        // One copy when the manifest stands in for the carrier's form, against two in manifest
        // mode.
        imprimeManifestoRodoviario(1);
    }
    return true;
}

// Needs FormularioAWB set beforehand; the kind of form is worked out again from the file name in
// that path.
void TImpressaoAWB::ImprimeFormularioAWB()
{
    const QString transp = m_awb.Campo("SIG_TRANSPORTADORA");
    const QString awb = m_awb.Campo("AWB");
    const QString nome = QFileInfo(FormularioAWB).fileName();
    if (FormularioEhPlanilha(nome)) {
        // Works on a copy, so setting the folder does not change the hooks kept in Tela.
        AmbienteMinutaAWB ambiente = Tela.minuta;
        ambiente.pasta = Tela.pasta;
        PreencheMinutaExcel(m_awb.Conexao(), ambiente, nome, transp, awb);
        return;
    }
    EntradaFormularioAWB e;
    e.transportadora = transp;
    e.awb = awb;
    e.destino = m_awb.Campo("SIG_DESTINO");
    e.frap = m_awb.Campo("FRAP");
    e.cnpjExpedidor = m_awb.Campo("CNPJ_EXPEDIDOR");
    e.nomeCliente = m_awb.Campo("NOME_CLIENTE");
    e.cnpjCliente = m_awb.Campo("CODIGO_CNPJ_CPF");
    e.inscEst = m_awb.Campo("INSC_EST");
    e.endereco = m_awb.Campo("ENDERECO");
    e.bairro = m_awb.Campo("BAIRRO");
    e.cep = m_awb.Campo("CEP");
    e.fone = m_awb.Campo("FONE");
    e.fax = m_awb.Campo("FAX");
    // The waybill row gives only the city's code, so its name is looked up here.
    e.cidade = m_awb.Conexao()
                   .queryValue(QStringLiteral("select descricao from dbo.cidade where codigo = :c"),
                               {m_awb.Qry_Awb->fieldByName(QStringLiteral("COD_CIDADE")).value()})
                   .toString();
    e.estado = m_awb.EstadoDestinatario;
    e.grupo = m_awb.Sessao().grupo;
    e.requisicaoTAM = nome == kFormularioRequisicaoTAM;
    PedidoRelatorioAWB pedido;
    pedido.arquivo = FormularioAWB;
    pedido.formulas = FormulasFormularioAWB(m_awb.Conexao(), e);
    pedido.parametros = {{QStringLiteral("sig_transportadora"), transp}, {QStringLiteral("awb"), awb}};
    pedido.visualizar = Painel.visualizar;
    pedido.dialogoImpressora = true;
    if (Tela.imprimeRelatorio)
        Tela.imprimeRelatorio(pedido);
    m_awb.abreAWB(transp, awb, false);
}

void TImpressaoAWB::imprimeManifestoRodoviario(int copias)
{
    const QString arquivo = QDir(Tela.pasta).filePath(kManifestoRodoviario);
    // Returns without a message, as the hook itself tells the clerk when the file cannot be had.
    if (!Tela.baixaRelatorio || !Tela.baixaRelatorio(arquivo))
        return;
    PedidoRelatorioAWB pedido;
    pedido.arquivo = arquivo;
    // The number is trimmed so that no blank falls between the asterisks: waybill 12345 gives
    // AWB_BARRAS="*12345*".
    pedido.formulas = {QStringLiteral("AWB_BARRAS=\"*") + m_awb.Campo("AWB").trimmed() + QStringLiteral("*\"")};
    pedido.parametros = {{QStringLiteral("sig_transportadora"), m_awb.Campo("SIG_TRANSPORTADORA")},
                         {QStringLiteral("awb"), m_awb.Campo("AWB")}};
    pedido.visualizar = Painel.visualizar;
    pedido.paisagem = true;
    pedido.copias = copias;
    if (Tela.imprimeRelatorio)
        Tela.imprimeRelatorio(pedido);
}
