-- The analytic invoice spreadsheet: every ND of the invoices numbered from fatinicio to fatfinal
-- (any company group), with its charges.
create function dbo.stored_rel_analitico_fatura(fatinicio integer, fatfinal integer)
returns table (cod_grupoempresa_fat integer, ext_cod_fatura integer, cod_cnpj_cpf varchar, cliente_nome varchar,
               data_emissao timestamp, data_vencimento timestamp, cod_grupoempresa integer, numero_nd integer,
               data_emissao_nd timestamp, rem_siglaaerea varchar, dest_siglaaerea varchar,
               quant_tot_pesotaxado numeric, valor_tot_nota_fiscal numeric, tarifa_valor numeric,
               advalorem_valor numeric, coleta_valor numeric, entrega_valor numeric, emergencia_valor numeric,
               outros_valor numeric, desconto_valor numeric, valor_tot_frete_nd numeric)
language sql stable as $$
  select v.cod_grupoempresa_fat, v.ext_cod_fatura, f.cod_cnpj_cpf::varchar, c.nome::varchar, f.data_emissao,
         f.data_vencimento, v.cod_grupoempresa, v.numero_nd, v.data_emissao, v.rem_siglaaerea::varchar,
         v.dest_siglaaerea::varchar, v.quant_tot_pesotaxado, v.valor_tot_nota_fiscal, v.tarifa_valor,
         v.advalorem_valor, v.coleta_valor, v.entrega_valor, v.emergencia_valor, v.outros_valor, v.desconto_valor,
         v.valor_tot_frete_nd
    from dbo.nota_despacho v
    left join dbo.fatura f on f.cod_grupoempresa = v.cod_grupoempresa_fat and f.numero_fat = v.ext_cod_fatura
    left join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
   where v.ext_cod_fatura between $1 and $2
   order by v.ext_cod_fatura, v.cod_grupoempresa_fat, v.cod_grupoempresa, v.numero_nd
$$;

-- The same NDs without any value: for users whose right "Não Visualiza Valores" is set.
create function dbo.stored_rel_analitico_fatura_sem_valores(fatinicio integer, fatfinal integer)
returns table (cod_grupoempresa_fat integer, ext_cod_fatura integer, cod_cnpj_cpf varchar, cliente_nome varchar,
               data_emissao timestamp, data_vencimento timestamp, cod_grupoempresa integer, numero_nd integer,
               data_emissao_nd timestamp, rem_siglaaerea varchar, dest_siglaaerea varchar,
               quant_tot_pesotaxado numeric)
language sql stable as $$
  select a.cod_grupoempresa_fat, a.ext_cod_fatura, a.cod_cnpj_cpf, a.cliente_nome, a.data_emissao, a.data_vencimento,
         a.cod_grupoempresa, a.numero_nd, a.data_emissao_nd, a.rem_siglaaerea, a.dest_siglaaerea,
         a.quant_tot_pesotaxado
    from dbo.stored_rel_analitico_fatura($1, $2) a
$$;

-- Whether the user may not see values in the analytic invoice report.
create function dbo.analitico_fatura_sem_valores(cod_grupoempresa integer, usuario varchar)
returns boolean
language sql stable as $$
  select coalesce(dbo.getacessonivelmenunivel5($1, $2, 'Operacional', 'Faturamento', 'Relatórios de Faturamento',
                                               'Relatório Analítico de Faturas', 'Não Visualiza Valores'), '') = 'S'
$$;

-- The analytic spreadsheet as the report service asks it: which of the two the request gets is
-- decided here by the right of the web session's user, never by the request. A session the
-- service has not taken (or does not know) gets nothing. Without the right the value columns
-- come empty.
create function dbo.stored_rel_analitico_fatura_pedido(sessao varchar, fatinicio integer, fatfinal integer)
returns table (cod_grupoempresa_fat integer, ext_cod_fatura integer, cod_cnpj_cpf varchar, cliente_nome varchar,
               data_emissao timestamp, data_vencimento timestamp, cod_grupoempresa integer, numero_nd integer,
               data_emissao_nd timestamp, rem_siglaaerea varchar, dest_siglaaerea varchar,
               quant_tot_pesotaxado numeric, valor_tot_nota_fiscal numeric, tarifa_valor numeric,
               advalorem_valor numeric, coleta_valor numeric, entrega_valor numeric, emergencia_valor numeric,
               outros_valor numeric, desconto_valor numeric, valor_tot_frete_nd numeric)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  s record;
begin
  select left(x.username, 10) as usuario, x.cod_grupoempresa into s
    from dbo.internet_session x
   where x.session_id = dbo.hash_sessao_web(stored_rel_analitico_fatura_pedido.sessao) and x.dt_uso is not null;
  if s.usuario is null then
    raise exception 'Sessão web inválida.' using errcode = '28000';
  end if;
  if dbo.analitico_fatura_sem_valores(s.cod_grupoempresa, s.usuario) then
    return query select a.*, null::numeric, null::numeric, null::numeric, null::numeric, null::numeric,
                        null::numeric, null::numeric, null::numeric, null::numeric
                   from dbo.stored_rel_analitico_fatura_sem_valores(fatinicio, fatfinal) a;
  else
    return query select * from dbo.stored_rel_analitico_fatura(fatinicio, fatfinal);
  end if;
end;
$$;
