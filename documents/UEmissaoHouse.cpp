/*
 * Drives a dispatch note from the clerk's fields to a numbered house, a reprint or an undone
 * conversion, with the database procedures giving the verdicts. Imprimir runs ChecaND and then
 * ChecaHouse before it asks the database to convert; ChecaND in turn calls Imprimir once more,
 * nested, when an earlier conversion is to be undone. The public fields are the shared state: a
 * check refuses mostly by clearing `nd` or `house`, and the next step reads those fields rather
 * than the return values. `executaChecaND`, `m_aninhado` and `impresso` keep the two methods from
 * repeating each other's work.
 */
#include "documents/UEmissaoHouse.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

namespace {

// A null column and one holding just blanks both come back as an empty string, so the callers need
// a single isEmpty test for "no value".
QString campoHouse(korv::db::Dataset& q, const char* nome)
{
    korv::db::Field& f = q.fieldByName(QString::fromLatin1(nome));
    return f.isNull() ? QString() : f.asString().trimmed();
}

// "0" counts as not given because Imprimir writes it into `house` to ask for an undo; " 0 " and
// blanks give false as well, "1234" gives true.
bool houseDada(const QString& h)
{
    return !h.trimmed().isEmpty() && h.trimmed() != QLatin1String("0");
}

}  // namespace

TEmissaoHouse::TEmissaoHouse(korv::db::Connection& conexao, GanchosDocumentoFiscal ganchos)
    : m_conexao(conexao), m_ganchos(std::move(ganchos))
{
}

// Without a message hook the answer is false, so a question with nobody to answer it counts as No:
// no reprint and no undo come from it.
bool TEmissaoHouse::mensagem(const QString& texto, TipoMensagemFiscal tipo)
{
    return m_ganchos.mensagem ? m_ganchos.mensagem(texto, tipo) : false;
}

// Group and series change together, since the procedures receive `series.selecionada` and
// `grupoDoc` side by side.
void TEmissaoHouse::DefineGrupoDoc(int grupo)
{
    grupoDoc = grupo;
    series = CarregaSeriesDocumento(m_conexao, grupoDoc, true);
}

double TEmissaoHouse::AliquotaInformada() const
{
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes no arguments.
    return ::AliquotaInformada(aliquotaEditavel, aliquotaDigitada);
}

// Takes the typed house first and falls back on the number ChecaND found: with `house` empty and
// `ultimaHouse` "1234", 1234 is printed. The fallback serves the reprint, where the field may be
// blank. `impresso` is set on the paper path alone, and tells Imprimir that the reprint inside
// ChecaND has already done the job.
void TEmissaoHouse::imprimeCTA(const QDateTime& emissao)
{
    const QString numero = houseDada(house) ? house.trimmed() : ultimaHouse;
    if (numero == QLatin1String("0") || numero.isEmpty() || opcoes.semImpressao)
        return;
    if (opcoes.eletronico) {
        if (m_ganchos.imprimeCTe)
            m_ganchos.imprimeCTe(grupo.toInt(), nd.toInt(), false);
        return;
    }
    if (imprimeHouse)
        imprimeHouse(numero, emissao);
    impresso = true;
}

// Reads the stored issue time so that the reprint carries the original one. Clearing `nd` is also
// the signal to the callers: ChecaND then skips the preview, and Imprimir stops at its empty-field
// test instead of converting again.
void TEmissaoHouse::reimprime()
{
    korv::db::Dataset q(&m_conexao, QStringLiteral("select * from dbo.stored_status_nota_despacho_house('F', :g, :n, null, null, -1, :serie, :doc)"));
    q.setParamValues({grupo.toInt(), nd.toInt(), series.selecionada, grupoDoc});
    q.open();
    imprimeCTA(q.fieldByName(QStringLiteral("RETORNA_DATA_HORA_EMISSAO")).asDateTime());
    nd.clear();
    foco = Campo::ND;
}

void TEmissaoHouse::previaFiscal()
{
    const int g = grupo.toInt();
    const int n = nd.toInt();
    const QString sessao = m_ganchos.sessaoWeb ? m_ganchos.sessaoWeb() : QString();
    // The issuer's series replace the ones DefineGrupoDoc loaded at the start of the check, so the
    // conversion that follows works with these.
    series = CarregaSeriesEmissor(m_conexao, sessao, g, n, grupoLogado, true, grupoDoc);
    korv::db::Dataset p(&m_conexao, QStringLiteral("select * from dbo.stored_status_nota_despacho_house_preview(:g, :n, :aliq)"));
    // The rate goes out under the `aliquotaEditavel` left by the previous preview; this preview's
    // own permission is stored at the end and counts from the next call on.
    p.setParamValues({g, n, AliquotaInformada()});
    p.open();
    previa = {};
    previa.aliquota = FormataPrevia(p.fieldByName(QStringLiteral("ALIQUOTA")));
    previa.base = FormataPrevia(p.fieldByName(QStringLiteral("BASE_ICMS")));
    previa.calculo = FormataPrevia(p.fieldByName(QStringLiteral("BASE_CALCULO")));
    previa.valor = FormataPrevia(p.fieldByName(QStringLiteral("VALOR_ICMS")));
    previa.aliquotaIss = QStringLiteral("0,00");
    previa.valorIss = QStringLiteral("0,00");
    previa.cfop = campoHouse(p, "COD_CFO");
    previa.permiteEditarAliquota = p.fieldByName(QStringLiteral("PERMITE_EDITAR_ALIQUOTA")).asBoolean();
    aliquotaEditavel = previa.permiteEditarAliquota;
}

// Checks run from cheap to costly: field format, existence and cancellation, invoice state, fiscal
// data. Then an earlier conversion is handled, and the preview comes last. False means the check
// stopped; true can still come with an empty `nd`, after a reprint or an undo, so a caller must
// look at the field too.
bool TEmissaoHouse::ChecaND()
{
    executaChecaND = true;
    convertido = false;
    previa = {};
    chaveCTe.clear();
    statusCTe.clear();
    DefineGrupoDoc(grupoLogado);
    if (grupo.trimmed().isEmpty() || nd.trimmed().isEmpty() || !NumeroInteiro(grupo) || !NumeroInteiro(nd)) {
        imprimirHabilitado = true;
        return false;
    }
    const int g = grupo.toInt();
    const int n = nd.toInt();
    {
        // The one-row subselect with a left join yields a row even when the ND does not exist;
        // `numero_nd` is then null and RETORNA reads NÃO.
        korv::db::Dataset fk(&m_conexao, QStringLiteral("select n.status, dbo.simnao(n.numero_nd is not null) as retorna "
                                                        "from (select 1) um left join dbo.nota_despacho n "
                                                        "on n.cod_grupoempresa = :g and n.numero_nd = :n"));
        fk.setParamValues({g, n});
        fk.open();
        // The Ã is why this is a QStringLiteral: QLatin1String would read the bytes of a UTF-8
        // source as two other characters and the comparison would fail.
        if (campoHouse(fk, "RETORNA") == QStringLiteral("NÃO")) {
            mensagem(QStringLiteral("Nota de Despacho não Existe."), TipoMensagemFiscal::Aviso);
            nd.clear();
            foco = Campo::Grupo;
            return false;
        }
        alterarHabilitado = true;
        if (campoHouse(fk, "STATUS") == QLatin1String("C")) {
            mensagem(QStringLiteral("Nota de Despacho está Cancelada."), TipoMensagemFiscal::Aviso);
            nd.clear();
            return false;
        }
    }
    korv::db::Dataset q(&m_conexao, QStringLiteral("select * from dbo.stored_fk_house(:g, :n, :doc)"));
    q.setParamValues({g, n, grupoDoc});
    // An error raised by the procedure is shown to the clerk as a refusal and ends the check,
    // instead of leaving through the caller.
    try {
        q.open();
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.message(), TipoMensagemFiscal::Aviso);
        return false;
    }
    chaveCTe = campoHouse(q, "RET_CD_CTE");
    statusCTe = campoHouse(q, "RET_CM_AUTORIZACAO");
    const QString existente = campoHouse(q, "RETORNA_HOUSE");
    // With questions on, the clerk is told the number. Without them, a preset number that differs,
    // say 500 against an existing 512, brings a notice and leaves `house` alone; an equal or
    // absent preset takes over the existing number.
    if (!existente.isEmpty()) {
        convertido = true;
        ultimaHouse = existente;
        if (opcoes.pergunta)
            mensagem(QStringLiteral("Nota de Despacho já Emitida no House No. ") + existente, TipoMensagemFiscal::Informacao);
        else if (opcoes.numero != 0 && QString::number(opcoes.numero) != existente)
            mensagem(QStringLiteral("Nota de Despacho [%1-%2] convertida em outro CTA [ %3] !").arg(grupo, nd, existente),
                     TipoMensagemFiscal::Informacao);
        else
            house = existente;
    }
    const QString fatura = campoHouse(q, "RETORNA_FATURA");
    const bool agrega = q.fieldByName(QStringLiteral("AGREGA_IMPOSTO")).asBoolean();
    // An invoiced ND passes in two cases: the caller wants invoiced ones only, or it accepts them
    // and AGREGA_IMPOSTO is false. `aceitaFaturado` with AGREGA_IMPOSTO true is still refused.
    if (!fatura.isEmpty() && !opcoes.somenteFaturado && !(opcoes.aceitaFaturado && !agrega)) {
        mensagem(QStringLiteral("ND já faturada. Fatura nº : ") + fatura, TipoMensagemFiscal::Aviso);
        nd.clear();
        foco = Campo::ND;
        imprimirHabilitado = false;
        return false;
    }
    if (fatura.isEmpty() && opcoes.somenteFaturado) {
        mensagem(QStringLiteral("ND não Faturada!"), TipoMensagemFiscal::Aviso);
        nd.clear();
        foco = Campo::ND;
        imprimirHabilitado = false;
        return false;
    }
    // `g` and `n` are captured by value because the lambda runs again after the reprint or undo,
    // when `nd` may already be empty. No house given, or no hook, counts as valid.
    const auto fiscalOk = [this, g, n] {
        if (!houseDada(house) || !m_ganchos.validaFiscal || m_ganchos.validaFiscal(g, n))
            return true;
        mensagem(QStringLiteral("Dados inválidos na Nota de Despacho!\rFavor verifique."), TipoMensagemFiscal::Aviso);
        grupo.clear();
        nd.clear();
        return false;
    };
    if (!fiscalOk())
        return false;
    if (campoHouse(q, "RETORNA_CORTESIA") == QLatin1String("S"))
        mensagem(QStringLiteral("Atenção: Nota de Despacho é uma Cortesia."), TipoMensagemFiscal::Aviso);
    if (convertido) {
        if (opcoes.reimprimeSilencioso ||
            (opcoes.pergunta && mensagem(QStringLiteral("Deseja Reimprimi-lo?"), TipoMensagemFiscal::Pergunta))) {
            reimprime();
        } else {
            // The undo is Imprimir's: offered with a question, or done at once without one.
            executaChecaND = false;
            // An empty house together with `convertido` leads the nested Imprimir into its undo
            // branch. `m_aninhado` keeps it from copying the presets back over the cleared field,
            // and `executaChecaND` false keeps it from calling this check again without end.
            house.clear();
            m_aninhado = true;
            Imprimir();
            m_aninhado = false;
            executaChecaND = true;
        }
    }
    if (!fiscalOk())
        return false;
    // A reprint or a completed undo has emptied `nd`, and then there is nothing to preview.
    if (!grupo.trimmed().isEmpty() && !nd.trimmed().isEmpty())
        previaFiscal();
    imprimirHabilitado = true;
    return true;
}

// An empty house is accepted. With group or ND missing, the number is looked up alone, and a house
// in use fills both fields with its owner's. That still ends in a refusal which clears `house`,
// leaving the clerk on the ND that holds the number.
bool TEmissaoHouse::ChecaHouse()
{
    if (house.trimmed().isEmpty())
        return true;
    const bool semND = grupo.trimmed().isEmpty() || nd.trimmed().isEmpty();
    if (!NumeroInteiro(house.trimmed()) || (!semND && (!NumeroInteiro(grupo) || !NumeroInteiro(nd)))) {
        mensagem(QStringLiteral("Informe um número de House válido!"), TipoMensagemFiscal::Aviso);
        house.clear();
        foco = Campo::House;
        return false;
    }
    korv::db::Dataset q(&m_conexao, QStringLiteral("select * from dbo.stored_status_nota_despacho_house('C', :g, :n, :h, '', -1, :serie, :doc)"));
    q.setParamValues({semND ? 0 : grupo.toInt(), semND ? QVariant() : QVariant(nd.toInt()), house.trimmed().toInt(),
                      series.selecionada, grupoDoc});
    q.open();
    const QString retorna = campoHouse(q, "RETORNA");
    const bool agrega = q.fieldByName(QStringLiteral("AGREGA_IMPOSTO")).asBoolean();
    QString recusa;
    TipoMensagemFiscal tipo = TipoMensagemFiscal::Informacao;
    // The order of the cases matters: a number in use is refused first, with or without an ND, and
    // the remaining answers describe the ND, so they are skipped when none was given.
    if (retorna == QLatin1String("SIM")) {
        if (semND) {
            grupo = campoHouse(q, "RETORNA_COD_GRUPOEMPRESA");
            nd = campoHouse(q, "RETORNA_NUMERO_ND");
        }
        recusa = QStringLiteral("HOUSE já Utilizado na Nota de Despacho Nº %1 Grupo %2%3")
                     .arg(campoHouse(q, "RETORNA_NUMERO_ND"), campoHouse(q, "RETORNA_COD_GRUPOEMPRESA"),
                          semND ? QString() : QStringLiteral("."));
        tipo = TipoMensagemFiscal::Aviso;
    } else if (semND) {
        return true;
    } else if (retorna == QLatin1String("CTR")) {
        recusa = QStringLiteral("Nota de Despacho convertida em CTRC nº ") + campoHouse(q, "RETORNA_NUMERO_HOUSE");
    } else if (retorna != QLatin1String("CTA") && opcoes.somenteFaturado) {
        recusa = QStringLiteral("Nota de Despacho não Faturada!");
    } else if (retorna == QLatin1String("CTA") && !opcoes.somenteFaturado && !(opcoes.aceitaFaturado && !agrega)) {
        recusa = QStringLiteral("Nota de Despacho na Fatura nº ") + campoHouse(q, "RETORNA_NUMERO_HOUSE");
    }
    if (!recusa.isEmpty()) {
        mensagem(recusa, tipo);
        house.clear();
        foco = Campo::House;
        imprimirHabilitado = true;
        return false;
    }
    // This text is a warning and does not refuse the number, unlike the RET_MSG of the conversion
    // in Imprimir.
    if (!campoHouse(q, "RET_MSG").isEmpty())
        mensagem(campoHouse(q, "RET_MSG"), TipoMensagemFiscal::Aviso);
    return true;
}

void TEmissaoHouse::Imprimir()
{
    impresso = false;
    // One preset other than 0 copies all of them. A preset number of 0 becomes an empty field, not
    // "0", so an ND without a conversion still gets the request for a number.
    if (!m_aninhado && (opcoes.grupo != 0 || opcoes.nd != 0 || opcoes.numero != 0)) {
        grupo = QString::number(opcoes.grupo);
        nd = QString::number(opcoes.nd);
        house = opcoes.numero != 0 ? QString::number(opcoes.numero) : QString();
        if (opcoes.eletronico)
            house.clear();
    }
    // A silent reprint has to print, and imprimeCTA returns at once while `semImpressao` is set.
    if (opcoes.reimprimeSilencioso)
        opcoes.semImpressao = false;
    if (grupo.trimmed().isEmpty() || nd.trimmed().isEmpty())
        return;
    if (NumeroInteiro(grupo) && NumeroInteiro(nd) && CTeEmOrdem(m_conexao, grupo.toInt(), nd.toInt(), true)) {
        if (m_ganchos.imprimeCTe)
            m_ganchos.imprimeCTe(grupo.toInt(), nd.toInt(), true);
        return;
    }
    // The result is not read: a refusal, reprint or undo that empties `nd` is caught by the
    // empty-field test further down.
    if (executaChecaND)
        ChecaND();
    ChecaHouse();
    if (opcoes.eletronico) {
        if (m_ganchos.enfileiraCTe && NumeroInteiro(grupo) && NumeroInteiro(nd))
            m_ganchos.enfileiraCTe(grupo.toInt(), nd.toInt());
        return;
    }
    if (impresso || grupo.trimmed().isEmpty() || nd.trimmed().isEmpty())
        return;
    imprimirHabilitado = false;
    // Sectors starting with D or F, in either case, skip the invoice query, as do callers that
    // accept invoiced NDs.
    const bool isento = setor.startsWith(QLatin1Char('D'), Qt::CaseInsensitive) ||
                        setor.startsWith(QLatin1Char('F'), Qt::CaseInsensitive);
    if (!isento && !opcoes.aceitaFaturado &&
        m_conexao.queryValue(QStringLiteral("select retorna from dbo.stored_house_ctrc_fatura(:n, :g)"),
                             {nd.toInt(), grupo.toInt()}).toString() == QLatin1String("N")) {
        mensagem(QStringLiteral("Nota de despacho já faturada. Encaminhe para o faturamento."), TipoMensagemFiscal::Informacao);
        foco = Campo::ND;
        imprimirHabilitado = true;
        return;
    }
    // Ends with "0" for an undo. A converted ND with a blank house and a Yes gives "0", the
    // procedure receives 0, and the end of the method notifies the control hook instead of
    // printing.
    if (!houseDada(house)) {
        if (!convertido) {
            if (house.trimmed().isEmpty()) {
                mensagem(QStringLiteral("Informe o número do House!"), TipoMensagemFiscal::Informacao);
                imprimirHabilitado = true;
                return;
            }
        } else if (opcoes.pergunta &&
                   !mensagem(QStringLiteral("Deseja Desfazer a Conversão  ?"), TipoMensagemFiscal::Pergunta)) {
            imprimirHabilitado = true;
            return;
        }
        house = QStringLiteral("0");
    }
    korv::db::Dataset q(&m_conexao, QStringLiteral("select * from dbo.stored_status_nota_despacho_house('G', :g, :n, :h, '', :aliq, :serie, :doc)"));
    q.setParamValues({grupo.toInt(), nd.toInt(), house.trimmed().toInt(), AliquotaInformada(), series.selecionada, grupoDoc});
    try {
        q.open();
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.message(), TipoMensagemFiscal::Erro);
        return;
    }
    if (!campoHouse(q, "RET_MSG").isEmpty()) {
        mensagem(campoHouse(q, "RET_MSG"), TipoMensagemFiscal::Informacao);
        return;
    }
    const QString numero = house.trimmed();
    if (numero != QLatin1String("0")) {
        // Printing comes before the field moves on, because imprimeCTA reads `house`. After 1234
        // is printed the field offers 1235 for the next ND.
        imprimeCTA(q.fieldByName(QStringLiteral("RETORNA_DATA_HORA_EMISSAO")).asDateTime());
        house = opcoes.eletronico ? QString() : QString::number(numero.toInt() + 1);
    } else {
        if (m_ganchos.enviaControle)
            m_ganchos.enviaControle(grupo.toInt(), nd.toInt());
        house.clear();
    }
    nd.clear();
    imprimirHabilitado = true;
    foco = Campo::ND;
    executaChecaND = true;
}
