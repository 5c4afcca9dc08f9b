-- The commission calculation of one ND for one agent (rules and examples in COMISSAO.md).

-- What the agent's tariff for a city pays for one side of an ND: the validity in force at the
-- issue date, the weight band of the taxed weight and the ad valorem on the goods' value, with
-- the figures the calculation's memo names. No row when the tariff has no validity by then.
-- Plain SQL, so that the set-wise readers (the liability of comissao_agentes.gera_cache_comissao)
-- take it inline.
create function comissao_agentes.tarifa_lado(agente varchar, cidade integer, emissao date, peso numeric,
                                             valor_mercadoria numeric)
returns table (comissao numeric(19,4), advalorem numeric(19,4), desconto numeric(19,4), vigencia date,
               valor_servico numeric(19,4), exced_servico numeric(19,4), pct_advalorem numeric(19,4), excedente numeric(19,4),
               faixa integer, peso_de numeric(19,4), peso_ate numeric(19,4), valor_faixa numeric(19,4), valor_fixo varchar)
language sql stable as $$
  select round(case when p.sequencia is null then v.valor_servico + v.exced_servico * greatest($4 - v.limite_peso_servico, 0)
                    when p.valor_fixo = 'S' then p.valor
                    when p.valor_fixo = 'E' then v.valor_servico + p.valor * greatest($4 - v.limite_peso_servico, 0)
                    else p.valor * $4 end, 2)::numeric(19,4),
         round(coalesce($5, 0) * v.advalorem / 100, 2)::numeric(19,4), v.desconto, v.vigencia, v.valor_servico, v.exced_servico,
         v.advalorem, greatest($4 - v.limite_peso_servico, 0)::numeric(19,4), p.sequencia, p.peso_de, p.peso_ate, p.valor,
         p.valor_fixo::varchar
    from (select x.* from dbo.tarcomistransp_vigencia x
           where x.sig_agente = $1 and x.cod_cidade = $2 and x.vigencia <= $3
           order by x.vigencia desc limit 1) v
    left join lateral (select y.* from dbo.tarcomistransp_peso y
                        where y.sig_agente = v.sig_agente and y.cod_cidade = v.cod_cidade and y.vigencia = v.vigencia
                          and $4 between y.peso_de and y.peso_ate
                        order by y.sequencia limit 1) p on true
$$;

-- The commission of one side (pick-up or delivery city) of an ND, with a line saying how it was
-- reached.
create function comissao_agentes.comissao_lado(agente varchar, cidade integer, emissao date, peso numeric,
                                               valor_mercadoria numeric, out comissao numeric(19,4),
                                               out advalorem numeric(19,4), out desconto numeric(19,4),
                                               out memoria text)
language plpgsql stable as $$
declare
  t record;
begin
  comissao := 0;
  advalorem := 0;
  desconto := 0;
  select * into t from comissao_agentes.tarifa_lado(agente, cidade, emissao, peso, valor_mercadoria);
  if t.vigencia is null then
    memoria := format('Sem tarifa do agente %s para a cidade %s em %s.', agente,
                      coalesce((select c.descricao || '/' || c.sig_estado || ' (' || c.codigo || ')'
                                  from dbo.cidade c where c.codigo = cidade), cidade::text, '?'),
                      to_char(emissao, 'DD/MM/YYYY'));
    return;
  end if;
  comissao := t.comissao;
  advalorem := t.advalorem;
  desconto := t.desconto;
  if t.faixa is null then
    memoria := format('Vig. %s: serviço %s + excedente %s x %s kg', to_char(t.vigencia, 'DD/MM/YYYY'),
                      dbo.ocorrencia_formata_valor(t.valor_servico), dbo.ocorrencia_formata_valor(t.exced_servico),
                      dbo.ocorrencia_formata_numero(t.excedente));
  elsif t.valor_fixo = 'S' then
    memoria := format('Vig. %s: faixa %s-%s kg fixo %s', to_char(t.vigencia, 'DD/MM/YYYY'),
                      dbo.ocorrencia_formata_numero(t.peso_de), dbo.ocorrencia_formata_numero(t.peso_ate),
                      dbo.ocorrencia_formata_valor(t.valor_faixa));
  elsif t.valor_fixo = 'E' then
    memoria := format('Vig. %s: faixa %s-%s kg serviço %s + %s x %s kg excedentes', to_char(t.vigencia, 'DD/MM/YYYY'),
                      dbo.ocorrencia_formata_numero(t.peso_de), dbo.ocorrencia_formata_numero(t.peso_ate),
                      dbo.ocorrencia_formata_valor(t.valor_servico), dbo.ocorrencia_formata_valor(t.valor_faixa),
                      dbo.ocorrencia_formata_numero(t.excedente));
  else
    memoria := format('Vig. %s: faixa %s-%s kg %s x %s kg', to_char(t.vigencia, 'DD/MM/YYYY'),
                      dbo.ocorrencia_formata_numero(t.peso_de), dbo.ocorrencia_formata_numero(t.peso_ate),
                      dbo.ocorrencia_formata_valor(t.valor_faixa), dbo.ocorrencia_formata_numero(peso));
  end if;
  if advalorem <> 0 then
    memoria := memoria || format('; ad valorem %s%%', dbo.ocorrencia_formata_numero(t.pct_advalorem));
  end if;
end;
$$;

-- The total of an entry's commission from its parts; weight, hot, kilometres and discount are not
-- part of it.
create function comissao_agentes.total_comissao(comissao numeric, emergencia numeric, redespacho numeric, sedex numeric,
                                                complemento numeric)
returns numeric(19,4)
language sql immutable as $$
  select (coalesce($1, 0) + coalesce($2, 0) + coalesce($3, 0) + coalesce($4, 0) + coalesce($5, 0))::numeric(19,4)
$$;

-- The total of an ND's commission for an agent and reference: the commission and ad valorem of
-- each side ("A" both), and for the delivering side the ND's emergency and redispatch charges;
-- beside it the tariff's commission alone (what the verification compares the charged one with).
-- Plain SQL, read set-wise as well as by the calculation below.
create function comissao_agentes.total_calculado_nd(agente varchar, grupo integer, nd integer, ref varchar)
returns table (total numeric(19,4), comissao numeric(19,4))
language sql stable as $$
  select comissao_agentes.total_comissao(sum(t.comissao),
                                         case when $4 in ('E', 'A') then min(n.emergencia_valor) end,
                                         case when $4 in ('E', 'A') then min(n.redespacho_valor) end, 0, sum(t.advalorem)),
         coalesce(sum(t.comissao), 0)::numeric(19,4)
    from dbo.nota_despacho n
   cross join lateral unnest(case when $4 = 'A' then array['C', 'E'] else array[coalesce($4, 'C')] end) l (lado)
    left join lateral comissao_agentes.tarifa_lado(
                        upper($1),
                        coalesce(case l.lado when 'C' then n.local_coleta_cod_cidade else n.local_entrega_cod_cidade end,
                                 dbo.cidade_lado_nd(n.cod_grupoempresa, n.numero_nd, l.lado)),
                        coalesce(n.data_emissao::date, current_date), coalesce(n.quant_tot_pesotaxado, 0),
                        n.valor_tot_nota_fiscal) t on true
   where n.cod_grupoempresa = $2 and n.numero_nd = $3
   group by n.cod_grupoempresa, n.numero_nd
$$;

-- The commission of an ND for an agent and reference ("C" the pick-up city, "E" the delivery
-- city, "A" both, summed). The weight is the ND's taxed weight; the emergency, redispatch and hot
-- charges of the ND go to the delivering side; the ad valorem is the complement; the total is
-- commission + emergency + redispatch + Sedex + complement. Release is left to the
-- verification. An unknown ND, or one whose payer is exempt for its modal
-- (comissao_agentes.comissao_cnpj_isento), gives zeros and says so in @comProc.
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
  isento varchar;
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
  isento := comissao_agentes.isencao_nd(n);
  if isento is not null then
    comproc := format('Pagador %s isento de comissão neste modal.', isento);
    return;
  end if;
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
  valortotal := comissao_agentes.total_comissao(valorcomissao, valoremergencia, valorredespacho, valorsedex, valorcomplemento);
  comproc := left(array_to_string(memorias, ' | '), 500);
end;
$$;
