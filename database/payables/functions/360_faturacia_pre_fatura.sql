-- The carriers' pre-invoice: the CT-e received from a carrier in a period, the freight our tariffs
-- give for each one's AWB stored with it, and the sheet of the period (report 658).

-- A date typed in a period field ("dd/mm/yyyy"): empty or the blank mask ("  /  /    ") is no
-- date; anything else must be a whole, valid date, or the field is named in the refusal.
create function dbo.data_periodo_digitada(texto varchar, campo varchar)
returns date
language plpgsql immutable as $$
declare
  limpo varchar := btrim(coalesce(texto, ''));
  data date;
begin
  if btrim(limpo, ' /') = '' then
    return null;
  end if;
  if limpo !~ '^\d{2}/\d{2}/\d{4}$' then
    raise exception 'Data inválida em "%": %', campo, limpo;
  end if;
  begin
    data := to_date(limpo, 'DD/MM/YYYY');
  exception when others then
    raise exception 'Data inválida em "%": %', campo, limpo;
  end;
  if to_char(data, 'DD/MM/YYYY') <> limpo then
    raise exception 'Data inválida em "%": %', campo, limpo;
  end if;
  return data;
end;
$$;

-- The CT-e received from a carrier issued in the period (both ends required, whole days). The
-- other arguments narrow it when given: the CT-e's access key, its AWB, situacao 1 only those
-- without a calculated freight (2 only those with one, 0 all), one CT-e id and at most `limite`
-- rows. `sessao` is the caller's web session, answered on every row.
create function dbo.getxmlcterecebido(dt_ini varchar, dt_fim varchar, chave varchar, awb varchar, situacao integer,
                                      transportadora varchar, id_cte integer, limite integer, sessao varchar)
returns table (idide integer, chave_cte varchar, sig_awb varchar, sig_transportadora varchar, dt_emissao timestamp,
               vl_frete numeric(19,4), vl_frete_calc numeric(19,4), id_sessao varchar)
language plpgsql stable as $$
declare
  inicio date := dbo.data_periodo_digitada(dt_ini, 'Data Inicial');
  fim date := dbo.data_periodo_digitada(dt_fim, 'Data Final');
begin
  if inicio is null or fim is null then
    raise exception 'Informe o período dos CT-e recebidos.';
  end if;
  return query
    select a.idide, a.chave, a.sig_awb, a.sig_transportadora, a.dt_emissao, a.vl_frete, a.vl_frete_calc,
           getxmlcterecebido.sessao
      from cte.aereo a
     where a.sig_transportadora = upper(btrim(getxmlcterecebido.transportadora))
       and a.dt_emissao >= inicio and a.dt_emissao < fim + 1
       and (nullif(btrim(getxmlcterecebido.chave), '') is null or a.chave = btrim(getxmlcterecebido.chave))
       and (nullif(btrim(getxmlcterecebido.awb), '') is null or a.sig_awb = btrim(getxmlcterecebido.awb))
       and (getxmlcterecebido.id_cte is null or a.idide = getxmlcterecebido.id_cte)
       and case coalesce(getxmlcterecebido.situacao, 0) when 1 then a.vl_frete_calc is null when 2 then a.vl_frete_calc is not null else true end
     order by a.dt_emissao, a.idide
     limit getxmlcterecebido.limite;
end;
$$;

-- The freight our tariffs give for the CT-e's AWB, stored with the CT-e.
create function cte.stored_atualizar_valor_frete_cte_cia_calc(idide integer, vlfrete numeric)
returns void
language plpgsql as $$
begin
  update cte.aereo a
     set vl_frete_calc = vlfrete, dt_frete_calc = localtimestamp(0)
   where a.idide = stored_atualizar_valor_frete_cte_cia_calc.idide;
  if not found then
    raise exception 'CT-e % não encontrado.', idide;
  end if;
end;
$$;

-- The pre-invoice sheet of a carrier's period: each CT-e received with its AWB, the carrier's
-- freight, the calculated one and the difference (carrier's minus ours; empty while not
-- calculated). field3 is the request's web session.
create function dbo.stored_planilha_pre_fatura_cte(field0 varchar, field1 varchar, field2 varchar, field3 varchar)
returns table ("CIA" varchar, "AWB" varchar, "Chave CT-e" varchar, "Emissão" date, "Valor CT-e" numeric(19,2),
               "Valor Calculado" numeric(19,2), "Diferença" numeric(19,2))
language plpgsql stable as $$
begin
  return query
    select c.sig_transportadora, c.sig_awb, c.chave_cte, c.dt_emissao::date, round(c.vl_frete, 2), round(c.vl_frete_calc, 2),
           round(c.vl_frete - c.vl_frete_calc, 2)
      from dbo.getxmlcterecebido(field0, field1, null, null, 0, field2, null, null, field3) c;
end;
$$;

-- The items of a carrier invoice as the check's "Exportar" sheet: each AWB or CTRC charged with
-- what the carrier billed, what our tariffs give, the divergences and the CT-e received for it.
-- An empty invoice takes every invoice of the carrier; the dates, when given, bound the items'
-- issue.
create function dbo.stored_planilha_faturacia_awb_ctrc(dt_ini varchar, dt_fim varchar, sig_transportadora varchar,
                                                       fatura varchar)
returns table ("CIA" varchar, "Fatura" varchar, "AWB / CTRC" varchar, "Origem" varchar, "Destino" varchar,
               "Emissão" date, "Valor Cobrado" numeric(19,2), "Valor Calculado" numeric(19,2),
               "Divergência a Menor" numeric(19,2), "Divergência a Maior" numeric(19,2), "Responsabilidade" varchar,
               "Chave CT-e" varchar, "Valor CT-e" numeric(19,2))
language plpgsql stable as $$
declare
  inicio date := dbo.data_periodo_digitada(dt_ini, 'DT_Ini');
  fim date := dbo.data_periodo_digitada(dt_fim, 'DT_Fim');
  cia varchar := upper(btrim(coalesce(sig_transportadora, '')));
  fat varchar := btrim(coalesce(fatura, ''));
begin
  return query
    select i.sig_transportadora, i.fatura, i.num_awb, i.sig_origem, i.sig_destino, i.data_emissao::date, round(i.valor, 2),
           round(i.valor_calc, 2), round(coalesce(i.divergencia_a_menor, 0), 2), round(coalesce(i.divergencia_a_maior, 0), 2),
           (case i.responsabilidade_divergencia when 'C' then 'CIA' when 'A' then 'AGENTE' when 'L' then 'LIBERADO' end)::varchar,
           c.chave, round(c.vl_frete, 2)
      from dbo.faturaciaitem i
      left join lateral (select a.chave, a.vl_frete from cte.aereo a
                          where a.sig_transportadora = i.sig_transportadora and a.sig_awb = i.num_awb
                          order by a.idide desc limit 1) c on true
     where i.sig_transportadora = cia
       and (fat = '' or i.fatura = fat)
       and (inicio is null or i.data_emissao >= inicio)
       and (fim is null or i.data_emissao < fim + 1)
     order by i.fatura, i.num_awb;
end;
$$;
