-- RPO per client: the result of each dispatch note of a period (whole days) of one client
-- group, sender, payer or recipient: its freight as revenue, as cost its share (by taxed weight)
-- of what its air waybill cost (the airline's invoice when there is one, else the waybill's
-- total), the result and the margin. A note's client group is its own assignment
-- (grupocliente_nd), else the billing group of its payer. What a user sees follows his RPO
-- settings: only the client groups he has (when he has any) and only his legs (when he has any).
-- Empty criteria (blank or "%20") are no filter; at least one criterion is needed.
create function dbo.rpo_clientes_de(empresa integer, quem varchar, inicio date, fim date, grupo varchar,
                                    remetente varchar, pagador varchar, destinatario varchar)
returns table ("Grupo" integer, "ND" integer, "Emissão" timestamp, "Grupo Cliente" varchar, "Remetente" varchar,
               "Pagador" varchar, "Destinatário" varchar, "Origem" varchar, "Destino" varchar, "Kg Taxado" numeric,
               "Receita" numeric, "Custo" numeric, "Resultado" numeric, "Margem %" numeric)
language sql stable as $$
  with criterio as (
    select nullif(upper(btrim(replace(coalesce(grupo, ''), '%20', ''))), '') as grupo,
           nullif(btrim(replace(coalesce(remetente, ''), '%20', '')), '') as remetente,
           nullif(btrim(replace(coalesce(pagador, ''), '%20', '')), '') as pagador,
           nullif(btrim(replace(coalesce(destinatario, ''), '%20', '')), '') as destinatario),
  notas as (
    select nd.*, case nd.cif_fob when 'C' then nd.rem_cod_cnpj_cpf when 'F' then nd.dest_cod_cnpj_cpf
                                 when 'T' then nd.ter_cod_cnpj_cpf end as cnpj_pagador,
           coalesce(gn.sig_grupocliente,
                    (select min(gc.sig_grupocliente) from dbo.grupocliente_cliente gc
                      where gc.codigo_cnpj_cpf = case nd.cif_fob when 'C' then nd.rem_cod_cnpj_cpf
                                                                 when 'F' then nd.dest_cod_cnpj_cpf
                                                                 when 'T' then nd.ter_cod_cnpj_cpf end)) as grupo_cliente
      from criterio c, dbo.nota_despacho nd
      left join dbo.grupocliente_nd gn on gn.cod_grupoempresa = nd.cod_grupoempresa and gn.numero_nd = nd.numero_nd
     where coalesce(c.grupo, c.remetente, c.pagador, c.destinatario) is not null
       and nd.data_emissao >= inicio and nd.data_emissao < fim + 1 and coalesce(nd.status, '') <> 'C'
       and (c.remetente is null or nd.rem_cod_cnpj_cpf = c.remetente)
       and (c.destinatario is null or nd.dest_cod_cnpj_cpf = c.destinatario)),
  escolhidas as (
    select n.* from notas n, criterio c
     where (c.pagador is null or n.cnpj_pagador = c.pagador)
       and (c.grupo is null or n.grupo_cliente = c.grupo)
       and (not exists (select 1 from dbo.grupocliente_usuario_rpo u where u.cod_grupoempresa = empresa and u.usuario = quem)
            or exists (select 1 from dbo.grupocliente_usuario_rpo u where u.cod_grupoempresa = empresa and u.usuario = quem
                          and u.sigla_grupocliente = n.grupo_cliente))
       and (not exists (select 1 from dbo.usuario_rpo_trecho t where t.cod_grupoempresa = empresa and t.usuario = quem)
            or exists (select 1 from dbo.usuario_rpo_trecho t where t.cod_grupoempresa = empresa and t.usuario = quem
                          and t.trecho_origem = n.rem_siglaaerea and t.trecho_destino = n.dest_siglaaerea))),
  custos as (
    select e.cod_grupoempresa, e.numero_nd,
           coalesce(sum(case when k.peso_total > 0 then k.custo * coalesce(e.quant_tot_pesotaxado, 0) / k.peso_total
                             else k.custo / k.notas end), 0) as custo
      from escolhidas e
      join dbo.awb_nds i on i.cod_grupoempresa = e.cod_grupoempresa and i.numero_nd = e.numero_nd
      join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.sig_awb and coalesce(a.status, '') <> 'C'
      cross join lateral (
        select coalesce((select sum(f.valor) from dbo.faturaciaitem f
                          where f.sig_transportadora = a.sig_transportadora and f.num_awb = a.awb), a.total_awb, 0) as custo,
               (select coalesce(sum(n.quant_tot_pesotaxado), 0) from dbo.awb_nds j
                  join dbo.nota_despacho n on n.cod_grupoempresa = j.cod_grupoempresa and n.numero_nd = j.numero_nd
                 where j.sig_transportadora = a.sig_transportadora and j.sig_awb = a.awb) as peso_total,
               (select count(*) from dbo.awb_nds j
                 where j.sig_transportadora = a.sig_transportadora and j.sig_awb = a.awb) as notas) k
     group by e.cod_grupoempresa, e.numero_nd)
  select e.cod_grupoempresa, e.numero_nd, e.data_emissao, e.grupo_cliente::varchar, e.rem_nome::varchar,
         e.cnpj_pagador::varchar, e.dest_nome::varchar, e.rem_siglaaerea::varchar, e.dest_siglaaerea::varchar,
         coalesce(e.quant_tot_pesotaxado, 0)::numeric, coalesce(e.valor_tot_frete_nd, 0)::numeric,
         round(coalesce(k.custo, 0), 2)::numeric,
         round(coalesce(e.valor_tot_frete_nd, 0) - coalesce(k.custo, 0), 2)::numeric,
         case when coalesce(e.valor_tot_frete_nd, 0) = 0 then 0
              else round((e.valor_tot_frete_nd - coalesce(k.custo, 0)) * 100 / e.valor_tot_frete_nd, 2) end::numeric
    from escolhidas e
    left join custos k on k.cod_grupoempresa = e.cod_grupoempresa and k.numero_nd = e.numero_nd
   order by e.data_emissao, e.cod_grupoempresa, e.numero_nd
$$;

-- A period typed "dd/mm/yyyy" to "dd/mm/yyyy"; refused when either date is not one.
create function dbo.periodo_rpo_clientes(dt_ini varchar, dt_fim varchar, out inicio date, out fim date)
language plpgsql immutable as $$
begin
  if btrim(coalesce(dt_ini, '')) !~ '^\d{2}/\d{2}/\d{4}$' or btrim(coalesce(dt_fim, '')) !~ '^\d{2}/\d{2}/\d{4}$' then
    raise exception 'Informe o período!' using errcode = '22007';
  end if;
  inicio := to_date(btrim(dt_ini), 'DD/MM/YYYY');
  fim := to_date(btrim(dt_fim), 'DD/MM/YYYY');
end;
$$;

-- The RPO per client sheet of the report service, for the user of the request's web session.
create function dbo.stored_rpo_clientes(session varchar, dt_ini varchar, dt_fim varchar, grupo_cliente varchar,
                                        cnpj_remetente varchar, excel varchar, cnpj_pagador varchar,
                                        cnpj_destinatario varchar)
returns table ("Grupo" integer, "ND" integer, "Emissão" timestamp, "Grupo Cliente" varchar, "Remetente" varchar,
               "Pagador" varchar, "Destinatário" varchar, "Origem" varchar, "Destino" varchar, "Kg Taxado" numeric,
               "Receita" numeric, "Custo" numeric, "Resultado" numeric, "Margem %" numeric)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  empresa integer;
  quem    varchar;
  p       record;
begin
  select s.cod_grupoempresa, s.username into empresa, quem
    from dbo.internet_session s where s.session_id = dbo.hash_sessao_web(session);
  if empresa is null then
    raise exception 'Sessão inválida ou expirada.' using errcode = '42501';
  end if;
  p := dbo.periodo_rpo_clientes(dt_ini, dt_fim);
  return query select * from dbo.rpo_clientes_de(empresa, quem, p.inicio, p.fim, grupo_cliente, cnpj_remetente,
                                                  cnpj_pagador, cnpj_destinatario);
end;
$$;

-- The same rows for the printed report, for the user logged on this connection.
create function dbo.rpo_clientes_usuario(dt_ini varchar, dt_fim varchar, grupo_cliente varchar, cnpj_remetente varchar,
                                         cnpj_pagador varchar, cnpj_destinatario varchar)
returns table ("Grupo" integer, "ND" integer, "Emissão" timestamp, "Grupo Cliente" varchar, "Remetente" varchar,
               "Pagador" varchar, "Destinatário" varchar, "Origem" varchar, "Destino" varchar, "Kg Taxado" numeric,
               "Receita" numeric, "Custo" numeric, "Resultado" numeric, "Margem %" numeric)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  empresa integer;
  quem    varchar;
  p       record;
begin
  select i.cod_grupoempresa, i.usuario into empresa, quem from dbo.identidade_sessao() i;
  if empresa is null then
    raise exception 'Sessão sem usuário autenticado: entre no sistema novamente.' using errcode = '42501';
  end if;
  p := dbo.periodo_rpo_clientes(dt_ini, dt_fim);
  return query select * from dbo.rpo_clientes_de(empresa, quem, p.inicio, p.fim, grupo_cliente, cnpj_remetente,
                                                  cnpj_pagador, cnpj_destinatario);
end;
$$;
