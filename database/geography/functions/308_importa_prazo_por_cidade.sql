-- The session tables where the per-city imports check and resolve the sheet's rows.
create function dbo.prepara_importacao_prazo_por_cidade() returns void
language plpgsql as $$
begin
  create temp table if not exists prazo_por_cidade_importacao (
    linha integer, cod_cnpj_cpf varchar(14), cidade_orig text, uf_orig text, id_cidade_orig integer, cidade_dest text,
    uf_dest text, id_cidade_dest integer, hr_coleta_realizada varchar(5), modal text, id_modal integer,
    conteudo text, id_conteudo integer, qt_dias_limite integer, hr_limite varchar(5), id_servico integer);
  truncate prazo_por_cidade_importacao;
  create temp table if not exists prazo_por_cidade_excecao_importacao (
    linha integer, id_regra integer, cnpj varchar(14), dia_semana integer, qt_dias_limite integer, hr_limite varchar(5));
  truncate prazo_por_cidade_excecao_importacao;
end $$;

-- STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE: the per-city client rules of the staged
-- sheet (pg_temp.auxprazoclientegeralporcidade), in one pass: the client, the origin city and the
-- destination city (blank: any) by name and state, the modal and content by description, the
-- hours, the service. Any value not found refuses the whole sheet naming its row (the first data
-- row is row 2). A rule already kept for the same client, cities, modal, content, service and
-- pick-up time takes the sheet's days and hour; the others are added. Answers the rules written.
create function dbo.stored_importa_prazo_entrega_cliente_geral_por_cidade()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxprazoclientegeralporcidade');
  erro text;
  alteradas integer;
  incluidas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_prazo_por_cidade();
  execute format($q$
    insert into prazo_por_cidade_importacao
    select a.linha, btrim(a.cnpj_cpf), btrim(a.cidade_origem), upper(btrim(a.uf_origem)),
           dbo.getcidade(btrim(a.cidade_origem), upper(left(btrim(a.uf_origem), 2))),
           nullif(btrim(a.cidade_destino), ''), upper(btrim(a.uf_destino)),
           case when nullif(btrim(a.cidade_destino), '') is not null
                then dbo.getcidade(btrim(a.cidade_destino), upper(left(btrim(a.uf_destino), 2))) end,
           dbo.hora_prazo(a.hora_coleta_realizada, 'Hora Coleta'), a.modal, m.id_modal, a.conteudo, ct.id_conteudo,
           a.qt_dias_limite, dbo.hora_prazo(a.hora_limite, 'Hora Limite'), a.id_servico
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a
      left join dbo.operacao_modal m on upper(m.ds_modal) = upper(btrim(a.modal))
      left join dbo.conteudo ct on upper(ct.ds_conteudo) = upper(btrim(a.conteudo))$q$, planilha);
  if not exists (select 1 from prazo_por_cidade_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select format('Linha %s da planilha: %s', i.linha, m.motivo) into erro
    from prazo_por_cidade_importacao i
   cross join lateral (select case
       when not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = i.cod_cnpj_cpf)
         then format('cliente "%s" não cadastrado.', coalesce(i.cod_cnpj_cpf, ''))
       when i.id_cidade_orig is null
         then format('cidade "%s"/"%s" não cadastrada.', coalesce(i.cidade_orig, ''), coalesce(i.uf_orig, ''))
       when i.cidade_dest is not null and i.id_cidade_dest is null
         then format('cidade "%s"/"%s" não cadastrada.', i.cidade_dest, coalesce(i.uf_dest, ''))
       when i.id_modal is null then format('modal "%s" não cadastrado.', coalesce(i.modal, ''))
       when i.id_conteudo is null then format('conteúdo "%s" não cadastrado.', coalesce(i.conteudo, ''))
       when i.id_servico is not null and not exists (select 1 from dbo.servico s where s.id_servico = i.id_servico)
         then format('serviço %s não cadastrado.', i.id_servico)
       when i.qt_dias_limite is null or i.qt_dias_limite < 0 then 'informe a quantidade de dias.'
     end) m (motivo)
   where m.motivo is not null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  update dbo.prazo_entrega_cliente_geral_por_cidade r
     set qt_dias_limite = i.qt_dias_limite, hr_limite = i.hr_limite
    from prazo_por_cidade_importacao i
   where r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.id_cidade_orig = i.id_cidade_orig
     and r.id_cidade_dest is not distinct from i.id_cidade_dest and r.id_modal = i.id_modal
     and r.id_conteudo = i.id_conteudo and r.id_servico is not distinct from i.id_servico
     and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada;
  get diagnostics alteradas = row_count;
  insert into dbo.prazo_entrega_cliente_geral_por_cidade (cod_cnpj_cpf, id_cidade_orig, id_cidade_dest,
                                                          hr_coleta_realizada, id_modal, id_conteudo, qt_dias_limite,
                                                          hr_limite, id_servico)
  select i.cod_cnpj_cpf, i.id_cidade_orig, i.id_cidade_dest, i.hr_coleta_realizada, i.id_modal, i.id_conteudo,
         i.qt_dias_limite, i.hr_limite, i.id_servico
    from prazo_por_cidade_importacao i
   where not exists (select 1 from dbo.prazo_entrega_cliente_geral_por_cidade r
                      where r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.id_cidade_orig = i.id_cidade_orig
                        and r.id_cidade_dest is not distinct from i.id_cidade_dest and r.id_modal = i.id_modal
                        and r.id_conteudo = i.id_conteudo and r.id_servico is not distinct from i.id_servico
                        and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada);
  get diagnostics incluidas = row_count;
  return alteradas + incluidas;
end $$;

-- The weekday exceptions of the staged sheet (one session table for each side) into the recipients' (`destino`) or the
-- senders' table: each row names a saved per-city rule by its id, a tax id, a weekday 1..7, days
-- and an hour. A rule not found or a bad value refuses the whole sheet naming its row; an
-- exception already kept for the rule, tax id and weekday takes the sheet's days and hour.
create function dbo.importa_excecao_prazo_por_cidade(destino boolean)
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxprazoclientegeralporcidadeexcecao'
                                    || case when destino then 'destino' else 'origem' end);
  erro text;
  gravadas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_prazo_por_cidade();
  execute format($q$
    insert into prazo_por_cidade_excecao_importacao
    select a.linha, a.id_prazo_entrega_cliente_geral_por_cidade, btrim(a.%I), a.dia_semana, a.qt_dias_limite,
           dbo.hora_prazo(a.hr_limite, 'Hora Limite')
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$,
    case when destino then 'cd_cnpj_cpf_dest' else 'cd_cnpj_cpf_orig' end, planilha);
  if not exists (select 1 from prazo_por_cidade_excecao_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select format('Linha %s da planilha: %s', i.linha, m.motivo) into erro
    from prazo_por_cidade_excecao_importacao i
   cross join lateral (select case
       when not exists (select 1 from dbo.prazo_entrega_cliente_geral_por_cidade r where r.id_seq = i.id_regra)
         then format('regra %s não cadastrada.', coalesce(i.id_regra::text, '(vazia)'))
       when coalesce(i.cnpj, '') = '' then 'informe o CNPJ/CPF.'
       when i.dia_semana is null or i.dia_semana not between 1 and 7
         then 'informe o dia da semana de 1 (domingo) a 7 (sábado).'
       when i.qt_dias_limite is null or i.qt_dias_limite < 0 then 'informe a quantidade de dias.'
     end) m (motivo)
   where m.motivo is not null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  execute format($q$
    insert into dbo.%I as e (id_prazo_entrega_cliente_geral_por_cidade, %I, dia_semana, qt_dias_limite, hr_limite,
                             dh_inclusao, usua_inclusao)
    select distinct on (i.id_regra, i.cnpj, i.dia_semana) i.id_regra, i.cnpj, i.dia_semana, i.qt_dias_limite,
           i.hr_limite, localtimestamp, left(dbo.getusuariosessao(), 15)
      from prazo_por_cidade_excecao_importacao i order by i.id_regra, i.cnpj, i.dia_semana, i.linha desc
    on conflict (id_prazo_entrega_cliente_geral_por_cidade, %I, dia_semana)
    do update set qt_dias_limite = excluded.qt_dias_limite, hr_limite = excluded.hr_limite$q$,
    case when destino then 'prazo_entrega_cliente_geral_por_cidade_cnpj_destino'
         else 'prazo_entrega_cliente_geral_por_cidade_cnpj_origem' end,
    case when destino then 'cd_cnpj_cpf_dest' else 'cd_cnpj_cpf_orig' end,
    case when destino then 'cd_cnpj_cpf_dest' else 'cd_cnpj_cpf_orig' end);
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

-- STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE_EXCECAO_DESTINO and _ORIGEM.
create function dbo.stored_importa_prazo_entrega_cliente_geral_por_cidade_excecao_destino() returns integer
language sql as $$ select dbo.importa_excecao_prazo_por_cidade(true) $$;
create function dbo.stored_importa_prazo_entrega_cliente_geral_por_cidade_excecao_origem() returns integer
language sql as $$ select dbo.importa_excecao_prazo_por_cidade(false) $$;
