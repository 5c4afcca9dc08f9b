-- The local operations summary (R.O.L.) of a period: the summary rows of one print, the
-- operations still open, the spreadsheet, and the vehicle tracking report.

-- The key of this database session among the summary rows: backend pid and start.
create function dbo.sessao_resumo_rol()
returns varchar
language sql stable as $$
  select (a.pid || ':' || extract(epoch from a.backend_start)::bigint)::varchar
    from pg_stat_activity a where a.pid = pg_backend_pid()
$$;

-- Removes the summary rows of sessions that have ended.
create function dbo.purga_resumo_rol()
returns integer
language plpgsql as $$
declare
  apagadas integer;
begin
  delete from tempdb.resumo_romaneio t
   where not exists (select 1 from pg_stat_activity a
                      where (a.pid || ':' || extract(epoch from a.backend_start)::bigint) = t.sessao);
  get diagnostics apagadas = row_count;
  return apagadas;
end $$;

-- Discards the rows of one print of this session (the screen does so when it closes).
create function dbo.descarta_resumo_rol(tbl_name varchar)
returns void
language sql as $$
  delete from tempdb.resumo_romaneio t where t.tabela = $1 and t.sessao = dbo.sessao_resumo_rol();
$$;

-- Summarises, under the print's name tbl_name and this session, every manifest with items in
-- the base selection (dbo.view_resumo_romaneio) that passes the filters given (an empty filter
-- applies none; the type "Todos" neither): per manifest the operations programmed and realised
-- (realizada 'S') by kind (C pick-up, E note, F invoice, A AWB, R minuta, P order, others), the
-- emergency ones among pick-ups and notes, weight (the greater of real and cubed), cubage,
-- volumes, the kilometres of the odometer, the loading helpers, whether it was tracked, and
-- the average minutes per realised operation from its issue to its arrival. Answers the number
-- of manifests summarised.
create function dbo.stored_resumo_romaneio_ok(dt_ini varchar, dt_fim varchar, sigla_grupoempresa varchar,
                                              cpf_motorista varchar, cd_placa varchar, cd_tipo varchar,
                                              tbl_name varchar)
returns integer
language plpgsql as $$
declare
  inicio timestamp := to_timestamp(nullif(btrim(dt_ini), ''), 'DD/MM/YYYY HH24:MI:SS')::timestamp;
  fim timestamp := to_timestamp(nullif(btrim(dt_fim), ''), 'DD/MM/YYYY HH24:MI:SS')::timestamp;
  grupo varchar := nullif(upper(btrim(sigla_grupoempresa)), '');
  motorista varchar := nullif(btrim(stored_resumo_romaneio_ok.cpf_motorista), '');
  chapa varchar := nullif(upper(btrim(cd_placa)), '');
  tipo_oper varchar := case when upper(btrim(coalesce(cd_tipo, ''))) in ('', 'TODOS') then null
                       else upper(left(btrim(cd_tipo), 1)) end;
  chave varchar := dbo.sessao_resumo_rol();
  feitos integer;
begin
  if coalesce(btrim(tbl_name), '') = '' then
    raise exception 'Nome do resumo não informado.';
  end if;
  perform dbo.purga_resumo_rol();
  delete from tempdb.resumo_romaneio t where t.tabela = tbl_name and t.sessao = chave;
  insert into tempdb.resumo_romaneio (
    tabela, sessao, cod_grp_emp_origem, numero_seq, emissao, motorista, cpf_motorista, placa, sigla_rol, status,
    sig_modeloveiculo, usuario, dt_chegada, km, peso, cubagem, qtde, qtdeajudante, media_minutos, monitoramento,
    dh_inclusao, coleta_p, nd_p, fatura_p, outros_p, nr_awb, minuta_p, pedido_p, coleta_r, nd_r, fatura_r, outros_r,
    nr_awb_r, minuta_r, pedido_r, coleta_p_emergencia, nd_p_emergencia, coleta_r_emergencia, nd_r_emergencia)
  select tbl_name, chave, s.cod_grp_emp_origem, s.numero_seq, r.emissao, s.apelido, r.cpf_motorista, r.placa,
         s.sigla_rol, r.status, s.sig_modeloveiculo, r.usuario, r.dt_chegada,
         greatest(coalesce(r.odom_final - r.odom_inicial, 0), 0), s.peso, s.cubagem, s.qtde,
         (r.ajud_carga1 is not null)::integer + (r.ajud_carga2 is not null)::integer
           + (r.ajud_carga3 is not null)::integer + (r.ajud_carga4 is not null)::integer,
         case when r.dt_chegada is not null and s.realizadas > 0
              then round((extract(epoch from r.dt_chegada - r.emissao) / 60 / s.realizadas)::numeric, 2) end,
         case when r.rastreado = 'S' then 'SIM' else 'NÃO' end, r.dh_inclusao,
         s.coleta_p, s.nd_p, s.fatura_p, s.outros_p, s.nr_awb, s.minuta_p, s.pedido_p,
         s.coleta_r, s.nd_r, s.fatura_r, s.outros_r, s.nr_awb_r, s.minuta_r, s.pedido_r,
         s.coleta_p_emergencia, s.nd_p_emergencia, s.coleta_r_emergencia, s.nd_r_emergencia
    from (select b.cod_grp_emp_origem, b.numero_seq, min(b.apelido) as apelido, min(b.sigla_rol) as sigla_rol,
                 min(b.sig_modeloveiculo) as sig_modeloveiculo, coalesce(sum(b.peso), 0) as peso,
                 coalesce(sum(b.cubagem), 0) as cubagem, coalesce(sum(b.qtde), 0)::integer as qtde,
                 count(*) filter (where b.realizada = 'S')::integer as realizadas,
                 count(*) filter (where b.tipo_doc = 'C')::integer as coleta_p,
                 count(*) filter (where b.tipo_doc = 'E')::integer as nd_p,
                 count(*) filter (where b.tipo_doc = 'F')::integer as fatura_p,
                 count(*) filter (where b.tipo_doc in ('O', 'D'))::integer as outros_p,
                 count(*) filter (where b.tipo_doc = 'A')::integer as nr_awb,
                 count(*) filter (where b.tipo_doc = 'R')::integer as minuta_p,
                 count(*) filter (where b.tipo_doc = 'P')::integer as pedido_p,
                 count(*) filter (where b.tipo_doc = 'C' and b.realizada = 'S')::integer as coleta_r,
                 count(*) filter (where b.tipo_doc = 'E' and b.realizada = 'S')::integer as nd_r,
                 count(*) filter (where b.tipo_doc = 'F' and b.realizada = 'S')::integer as fatura_r,
                 count(*) filter (where b.tipo_doc in ('O', 'D') and b.realizada = 'S')::integer as outros_r,
                 count(*) filter (where b.tipo_doc = 'A' and b.realizada = 'S')::integer as nr_awb_r,
                 count(*) filter (where b.tipo_doc = 'R' and b.realizada = 'S')::integer as minuta_r,
                 count(*) filter (where b.tipo_doc = 'P' and b.realizada = 'S')::integer as pedido_r,
                 count(*) filter (where b.tipo_doc = 'C' and b.emergencia = 'S')::integer as coleta_p_emergencia,
                 count(*) filter (where b.tipo_doc = 'E' and b.emergencia = 'S')::integer as nd_p_emergencia,
                 count(*) filter (where b.tipo_doc = 'C' and b.emergencia = 'S' and b.realizada = 'S')::integer
                   as coleta_r_emergencia,
                 count(*) filter (where b.tipo_doc = 'E' and b.emergencia = 'S' and b.realizada = 'S')::integer
                   as nd_r_emergencia
            from dbo.view_resumo_romaneio b
           where (inicio is null or b.emissao >= inicio)
             and (fim is null or b.emissao <= fim)
             and (grupo is null or b.sigla_rol = grupo)
             and (motorista is null or b.cpf_motorista = motorista)
             and (chapa is null or b.placa = chapa)
             and (tipo_oper is null or b.tp_oper = tipo_oper)
           group by b.cod_grp_emp_origem, b.numero_seq) s
    join dbo.romaneio r on r.cod_grp_emp_origem = s.cod_grp_emp_origem and r.numero_seq = s.numero_seq;
  get diagnostics feitos = row_count;
  return feitos;
end $$;

-- The operations of the company group still open: pick-ups and notes on its manifests in transit
-- that were not carried out.
create function dbo.stored_operacoes_n_realizadas(sigla_grupoempresa varchar)
returns table (coleta_n_realizada bigint, nd_n_entregue bigint)
language sql stable as $$
  select count(*) filter (where i.tipo_doc = 'C'), count(*) filter (where i.tipo_doc = 'E')
    from dbo.romaneio r
    join dbo.grupoempresa g on g.codigo = r.cod_grp_emp_origem
    join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
   where r.status = 'L' and r.tp_rol <> 'O' and i.remanejar = 'N' and coalesce(i.realizada, 'N') <> 'S'
     and (nullif(btrim($1), '') is null or g.sigla = upper(btrim($1)))
$$;

-- The spreadsheet of one print (its name and session), as the report service runs it.
create function dbo.stored_planilha_analitico_rol_final(dtini varchar, dtfim varchar, tabela varchar, sessao varchar)
returns table ("Grupo Empresa" integer, "Nº Rol" integer, "Emissor" varchar, "Emissão" timestamp, "Status" varchar,
               "Liquidação" timestamp, "Placa" varchar, "Modelo" varchar, "Tipo" varchar, "Inic.Exped." varchar,
               "Chegada" text, "Fim Exped." varchar, "Valor Remunerado" numeric, "Km" integer,
               "Op Programadas" integer, "Op Realizadas" integer, "Peso Real" numeric, "Peso Cubado" numeric,
               "Qtd Volume" integer, "Motorista" varchar, "Qtd Ajudante" integer, "Valor Transportado" numeric,
               "Monitoramento" varchar, "Tipo Rol" varchar, "DH_INCLUSAO" timestamp)
language sql stable as $$
  select a."Grupo Empresa", a."Nº Rol", a."Emissor", a."Emissão", a."Status", a."Liquidação", a."Placa"::varchar,
         a."Modelo", a."Tipo", a."Inic.Exped.", a."Chegada", a."Fim Exped.", a."Valor Remunerado", a."Km",
         a."Op Programadas", a."Op Realizadas", a."Peso Real", a."Peso Cubado", a."Qtd Volume", a."Motorista",
         a."Qtd Ajudante", a."Valor Transportado", a."Monitoramento", a."Tipo Rol", a."DH_INCLUSAO"
    from dbo.view_analitico_rol a
   where a.tabela = $3 and a.sessao = $4
   order by a."Grupo Empresa", a."Nº Rol"
$$;

-- The vehicle tracking report: the active vehicles with their tracking supplier and device and
-- the manifests they made in the period ('S': the vehicles with manifests in it; 'N': those
-- without any). Dates are typed dd/mm/yyyy; an empty date bounds nothing.
create function dbo.relatorio_rastreamento(dt_ini varchar, dt_fim varchar, com_romaneio varchar)
returns table (placa varchar, sig_modeloveiculo varchar, descricao varchar, fornecedor varchar, cd_rastreador varchar,
               romaneios bigint, rastreados bigint, ultimo_romaneio timestamp)
language sql stable as $$
  with periodo as (
    select to_date(nullif(btrim(replace($1, '/', '')), ''), 'DDMMYYYY') as inicio,
           to_date(nullif(btrim(replace($2, '/', '')), ''), 'DDMMYYYY') as fim
  )
  select v.placa::varchar, v.sig_modeloveiculo::varchar, mv.descricao::varchar, f.descricao::varchar,
         v.cd_rastreador::varchar, count(r.numero_seq), count(r.numero_seq) filter (where r.rastreado = 'S'),
         max(r.emissao)
    from dbo.veiculo v
    cross join periodo p
    left join dbo.modeloveiculo mv on mv.sigla = v.sig_modeloveiculo
    left join dbo.fornecedor_equipamento_rastreio f on f.id = v.id_fornecedor_equipamento_rastreio
    left join dbo.romaneio r on r.placa = v.placa and r.tp_rol <> 'O' and r.status <> 'C'
                            and (p.inicio is null or r.emissao >= p.inicio)
                            and (p.fim is null or r.emissao < p.fim + 1)
   where v.ativo = 'S'
   group by v.placa, v.sig_modeloveiculo, mv.descricao, f.descricao, v.cd_rastreador
  having (upper($3) = 'S') = (count(r.numero_seq) > 0)
   order by v.placa
$$;
