-- The commission calculation of one ND for one agent (rules and examples in COMISSAO.md).

-- The commission of one side (pick-up or delivery city) of an ND: the agent's tariff for the
-- city in force at the issue date, the weight band of the taxed weight, the ad valorem on the
-- goods' value and the tariff's discount, with a line saying how it was reached.
create function comissao_agentes.comissao_lado(agente varchar, cidade integer, emissao date, peso numeric,
                                               valor_mercadoria numeric, out comissao numeric(19,4),
                                               out advalorem numeric(19,4), out desconto numeric(19,4),
                                               out memoria text)
language plpgsql stable as $$
declare
  vig dbo.tarcomistransp_vigencia;
  faixa dbo.tarcomistransp_peso;
  excedente numeric(19,4);
begin
  comissao := 0;
  advalorem := 0;
  desconto := 0;
  select v.* into vig
    from dbo.tarcomistransp_vigencia v
   where v.sig_agente = agente and v.cod_cidade = cidade and v.vigencia <= emissao
   order by v.vigencia desc
   limit 1;
  if vig.vigencia is null then
    memoria := format('Sem tarifa do agente %s para a cidade %s em %s.', agente,
                      coalesce((select c.descricao || '/' || c.sig_estado || ' (' || c.codigo || ')'
                                  from dbo.cidade c where c.codigo = cidade), cidade::text, '?'),
                      to_char(emissao, 'DD/MM/YYYY'));
    return;
  end if;
  excedente := greatest(peso - vig.limite_peso_servico, 0);
  select p.* into faixa
    from dbo.tarcomistransp_peso p
   where p.sig_agente = vig.sig_agente and p.cod_cidade = vig.cod_cidade and p.vigencia = vig.vigencia
     and peso between p.peso_de and p.peso_ate
   order by p.sequencia
   limit 1;
  if faixa.sequencia is null then
    comissao := vig.valor_servico + vig.exced_servico * excedente;
    memoria := format('Vig. %s: serviço %s + excedente %s x %s kg', to_char(vig.vigencia, 'DD/MM/YYYY'),
                      dbo.ocorrencia_formata_valor(vig.valor_servico), dbo.ocorrencia_formata_valor(vig.exced_servico),
                      dbo.ocorrencia_formata_numero(excedente));
  elsif faixa.valor_fixo = 'S' then
    comissao := faixa.valor;
    memoria := format('Vig. %s: faixa %s-%s kg fixo %s', to_char(vig.vigencia, 'DD/MM/YYYY'),
                      dbo.ocorrencia_formata_numero(faixa.peso_de), dbo.ocorrencia_formata_numero(faixa.peso_ate),
                      dbo.ocorrencia_formata_valor(faixa.valor));
  elsif faixa.valor_fixo = 'E' then
    comissao := vig.valor_servico + faixa.valor * excedente;
    memoria := format('Vig. %s: faixa %s-%s kg serviço %s + %s x %s kg excedentes', to_char(vig.vigencia, 'DD/MM/YYYY'),
                      dbo.ocorrencia_formata_numero(faixa.peso_de), dbo.ocorrencia_formata_numero(faixa.peso_ate),
                      dbo.ocorrencia_formata_valor(vig.valor_servico), dbo.ocorrencia_formata_valor(faixa.valor),
                      dbo.ocorrencia_formata_numero(excedente));
  else
    comissao := faixa.valor * peso;
    memoria := format('Vig. %s: faixa %s-%s kg %s x %s kg', to_char(vig.vigencia, 'DD/MM/YYYY'),
                      dbo.ocorrencia_formata_numero(faixa.peso_de), dbo.ocorrencia_formata_numero(faixa.peso_ate),
                      dbo.ocorrencia_formata_valor(faixa.valor), dbo.ocorrencia_formata_numero(peso));
  end if;
  comissao := round(comissao, 2);
  advalorem := round(coalesce(valor_mercadoria, 0) * vig.advalorem / 100, 2);
  desconto := vig.desconto;
  if advalorem <> 0 then
    memoria := memoria || format('; ad valorem %s%%', dbo.ocorrencia_formata_numero(vig.advalorem));
  end if;
end;
$$;

-- The commission of an ND for an agent and reference ("C" the pick-up city, "E" the delivery
-- city, "A" both, summed). The weight is the ND's taxed weight; the emergency, redispatch and hot
-- charges of the ND go to the delivering side; the ad valorem is the complement; the total is
-- commission + emergency + redispatch + Sedex + complement. Release is left to the
-- verification. An unknown ND gives zeros and says so in @comProc.
create function comissao_agentes.stored_movimentocomissao_lancamento_calcula(
  grupond integer, numerond integer, ref varchar(1), sig_agente varchar(3),
  inout pesotaxado numeric(19,4), inout valorcomissao numeric(19,4), inout valoremergencia numeric(19,4),
  inout valorsedex numeric(19,4), inout valortotal numeric(19,4),
  out valorredespacho numeric(19,4), out valorcomplemento numeric(19,4), out valorkmrodado numeric(19,4),
  out comproc varchar(500), out valordesconto numeric(19,4), out valorhot numeric(19,4),
  out liberado_para_pgto boolean)
language plpgsql stable as $$
declare
  n dbo.nota_despacho;
  lado text;
  parte record;
  memorias text[] := array[]::text[];
  entrega boolean := ref in ('E', 'A');
begin
  pesotaxado := 0; valorcomissao := 0; valoremergencia := 0; valorsedex := 0; valortotal := 0;
  valorredespacho := 0; valorcomplemento := 0; valorkmrodado := 0; valordesconto := 0; valorhot := 0;
  liberado_para_pgto := false;
  select * into n from dbo.nota_despacho x where x.cod_grupoempresa = grupond and x.numero_nd = numerond;
  if n.numero_nd is null then
    comproc := 'ND não encontrada.';
    return;
  end if;
  pesotaxado := coalesce(n.quant_tot_pesotaxado, 0);
  foreach lado in array case when ref = 'A' then array['C', 'E'] else array[coalesce(ref, 'C')] end loop
    select * into parte
      from comissao_agentes.comissao_lado(upper(sig_agente), dbo.cidade_lado_nd(grupond, numerond, lado),
                                          coalesce(n.data_emissao::date, current_date), pesotaxado, n.valor_tot_nota_fiscal);
    valorcomissao := valorcomissao + parte.comissao;
    valorcomplemento := valorcomplemento + parte.advalorem;
    valordesconto := valordesconto + parte.desconto;
    memorias := array_append(memorias, (case lado when 'C' then 'Coleta: ' else 'Entrega: ' end) || parte.memoria);
  end loop;
  if entrega then
    valoremergencia := coalesce(n.emergencia_valor, 0);
    valorredespacho := coalesce(n.redespacho_valor, 0);
    valorhot := coalesce(n.hotsituation_valor, 0);
  end if;
  valortotal := valorcomissao + valoremergencia + valorredespacho + valorsedex + valorcomplemento;
  comproc := left(array_to_string(memorias, ' | '), 500);
end;
$$;
