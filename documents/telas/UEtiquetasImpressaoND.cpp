#include "documents/telas/UEtiquetasImpressaoND.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "documents/UEtiquetasND.h"
#include "documents/UPortaImpressao.h"
#include "documents/URegistroImpressaoND.h"
#include "documents/UTextosND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QDateTime>

namespace {

korv::db::Connection& ConexaoEtiquetas() { return *FDMDataBase->ADODatabase; }

DadosEtiquetaND LeDadosEtiqueta(int grupo, int numero, const QString& textoNFs)
{
    const RegistroImpressaoND r = LeRegistroImpressaoND(ConexaoEtiquetas(), grupo, numero);
    DadosEtiquetaND d;
    d.grupo = grupo;
    d.numero = numero;
    d.volumes = r.inteiro(QStringLiteral("quant_tot_volume"));
    d.peso = r.quantia(QStringLiteral("quant_tot_pesoreal"));
    d.origem = ConexaoEtiquetas().queryValue(QStringLiteral("select rem_siglaaerea from dbo.nota_despacho where cod_grupoempresa = :g and numero_nd = :n"),
                                    {grupo, numero}).toString();
    d.destino = r.texto(QStringLiteral("sig_destino"));
    d.remetente = r.texto(QStringLiteral("rem_nome"));
    d.destinatario = r.texto(QStringLiteral("dest_nome"));
    d.destEndereco = r.texto(QStringLiteral("dest_endereco"));
    d.destBairro = r.texto(QStringLiteral("dest_bairro"));
    d.destCidade = r.texto(QStringLiteral("dest_cidade"));
    d.destEstado = r.texto(QStringLiteral("dest_estado"));
    d.destCep = r.texto(QStringLiteral("dest_cep"));
    d.obsDestinatario = r.texto(QStringLiteral("obs_destinario"));
    d.emissao = r.data(QStringLiteral("data_emissao"));
    d.primeiraNF = PrimeiraNFEtiqueta(textoNFs);
    d.quantidadeNFs = r.inteiro(QStringLiteral("qt_notas"));
    d.rota = r.texto(QStringLiteral("rota_nd"));
    d.modal = r.texto(QStringLiteral("ds_modal"));
    d.bin = ConexaoEtiquetas().queryValue(QStringLiteral("select dbo.getsiglaaereabin(:g, :u, :d)"),
                                 {GrupoEmpresaLogado, UsuarioLogadoCurto, d.destino}).toString();
    d.firma = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("FIRMA"), QStringLiteral("Korvelta Cargas Aereas"));
    d.enderecoQr = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("ENDERECO_QR"), QStringLiteral("tp://www.korvelta.com.br"));
    d.agora = QDateTime::currentDateTime();
    return d;
}

}  // namespace

void ImprimeEtiquetasND(QWidget* dono, int grupo, int numero, const QString& textoNFs)
{
    const QString recusa = ConexaoEtiquetas()
                               .queryValue(QStringLiteral("select ret_msg from dbo.stored_permite_impressao_etiqueta(:g, :n)"),
                                           {grupo, numero})
                               .toString()
                               .trimmed();
    if (!recusa.isEmpty()) {
        MensagemSistema(dono, recusa, MB_ICONWARNING);
        return;
    }
    const QString porta = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND")).trimmed();
    const QString impressora = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA")).trimmed();
    if (ModoDebug)
        MensagemSistema(dono, QStringLiteral("Porta de Etiquetas: ") + porta, MB_ICONINFORMATION);
    if (porta.isEmpty() || impressora.isEmpty())
        return;
    const DadosEtiquetaND dados = LeDadosEtiqueta(grupo, numero, textoNFs);
    const QString recusaCodigo = RecusaEtiquetasND(dados);
    if (!recusaCodigo.isEmpty()) {
        MensagemSistema(dono, recusaCodigo, MB_ICONWARNING);
        return;
    }
    const QByteArray bytes = impressora.startsWith(QLatin1Char('R'), Qt::CaseInsensitive) ? EtiquetasDPL(dados) : EtiquetasZPL(dados);
    if (!EscrevePorta(porta, bytes).ok)
        MensagemSistema(dono, QStringLiteral("Não foi possível imprimir a(s) etiqueta(s)!"), MB_ICONWARNING);
}

void ImprimeEtiquetasNDConsulta(QWidget* dono, int grupo, int numero)
{
    korv::db::Dataset notas(FDMDataBase->ADODatabase,
                            QStringLiteral("select numero_notafiscal from dbo.nota_despacho_notafiscal "
                                           "where cod_grupoempresa = :grp and numero_nd = :nd order by sequencia_notafiscal"));
    notas.setParamValues({grupo, numero});
    notas.open();
    QStringList numeros;
    for (notas.first(); !notas.eof(); notas.next())
        numeros << notas.field(0).asString();
    const TextosNFsND textos = MontaTextoNFs(numeros, false, [dono](const QString& texto) {
        return MensagemSistema(dono, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
    ImprimeEtiquetasND(dono, grupo, numero, textos.textoNFs);
}
