-- The record procedures of a pick-up order and its rows, the save's completeness mark and the
-- change log.

-- The server's time `dt` in the time zone of the company group of `usuario`: the group of the
-- session when the user is logged in on it, else the user's first group; the group's fuso_horario
-- is the difference in hours to the server's zone.
create function dbo.gethorariofusohorariousuario(dt timestamp, usuario varchar)
returns timestamp
language plpgsql stable as $$
declare
  grupo integer;
  fuso integer;
begin
  if to_regclass('pg_temp.usuario') is not null then
    execute 'select u.cod_grupoempresa from pg_temp.usuario u where upper(u.nome) = upper($1) limit 1'
      into grupo using usuario;
  end if;
  if grupo is null then
    select min(m.cod_grupoempresa) into grupo from dbo.modulousua m
     where upper(m.usuario) = upper(gethorariofusohorariousuario.usuario);
  end if;
  select g.fuso_horario into fuso from dbo.grupoempresa_fuso g where g.cod_grupoempresa = grupo;
  return dt + make_interval(hours => coalesce(fuso, 0));
end;
$$;

-- Whether a payer is in default for an order: the debt check of the dispatch note.
create function dbo.coleta_pagador_devedor(cnpj varchar)
returns boolean
language sql stable as $$
  select coalesce(btrim(cnpj), '') <> '' and dbo.stored_fk_cliente_devedor(cnpj, true) = 'NÃO'
$$;

-- The payer's tax id of an order: the sender ("C"), the recipient ("F") or the third party ("T").
create function dbo.pagante_coleta(pagador varchar, remetente varchar, destinatario varchar, terceiro varchar)
returns varchar
language sql immutable as $$
  select case pagador when 'F' then destinatario when 'T' then terceiro when 'C' then remetente end::varchar
$$;

-- What an order's save checks before writing, for many orders at once (`ordem` tells them apart):
-- an order that is not cancelled needs its pick-up time, after the issue, and a payer in default
-- needs the release (autorizado_por) on the order itself. Answers the first refusal of each order
-- refused; the debt is looked up once per payer.
create type dbo.coleta_a_verificar as (
  ordem                  integer,
  status                 varchar(1),
  data_hora_emissao      timestamp,
  data_hora_para_coleta  timestamp,
  pagante                varchar(14),
  autorizado_por         varchar(255)
);

create function dbo.recusas_coleta(pedidos dbo.coleta_a_verificar[])
returns table (ordem integer, motivo varchar)
language sql stable as $$
  with pedido as (
    select p.*, coalesce(btrim(p.autorizado_por), '') = '' as sem_autorizacao
      from unnest(pedidos) p
     where coalesce(p.status, 'L') <> 'C'),
  devedor as (
    select d.pagante
      from (select distinct p.pagante from pedido p where p.sem_autorizacao and p.pagante is not null) d
     where dbo.coleta_pagador_devedor(d.pagante)),
  recusa as (
    select p.ordem,
           case when p.data_hora_para_coleta is null then 'Informe a Data/Hora para ser efetuada a Coleta!'
                when p.data_hora_emissao is not null and p.data_hora_para_coleta <= p.data_hora_emissao
                  then 'O horário informado para coletar é menor ou igual à data de emissão.'
                when p.sem_autorizacao and p.pagante in (select d.pagante from devedor d)
                  then 'Pagador Inadimplente! A coleta precisa da autorização.'
           end::varchar as motivo
      from pedido p)
  select r.ordem, r.motivo from recusa r where r.motivo is not null
$$;

-- The next number of a company group's orders, the group's numbering held until the transaction
-- ends; numbers after it are free for the same caller to take in a row.
create function dbo.proximo_numero_coleta(grupo integer)
returns integer
language plpgsql as $$
declare
  numero integer;
begin
  perform pg_advisory_xact_lock(hashtext('coleta'), grupo);
  select coalesce(max(c.numero_coleta), 0) + 1 into numero from dbo.coleta c where c.cod_grupoempresa = grupo;
  return numero;
end;
$$;

-- Inserts ("I"), changes ("A") or deletes ("E") an order. A new order takes the next number of its
-- company group. Refusals carry "[Coleta]": an order that is not open ("L" or "X") cannot change,
-- the pick-up time must come after the issue, and a payer in default needs the release
-- (autorizado_por) on the order itself. Answers the saved key. With `conclui` the save is whole in
-- this one call: the rows given and the quotations taken in are written and the save marked
-- complete (dbo.stored_conclui_coleta).
create function dbo.stored_iae_coleta(
  tipo varchar(1), cod_grupoempresa integer, numero_coleta integer, sigla_grupoempresa varchar(3),
  cod_cnpj_cpf_remetente varchar(14), pagador varchar(1), tipo_tabela varchar(1), avista varchar(1),
  data_hora_emissao timestamp, data_hora_para_coleta timestamp, data_hora_realizada timestamp,
  conteudo varchar(20), embalagem varchar(20), contato varchar(30), dest_informado varchar(1),
  cod_cnpj_cpf_destinatario varchar(14), nome_destinatario varchar(40), volume_total integer,
  peso_total numeric(19,4), status varchar(1), observacao varchar(250), usuario varchar(10),
  sig_dest_aerea varchar(3), valor numeric(19,4), cod_cnpj_cpf_terceiro varchar(14), emergencia varchar(1),
  observacao_nd varchar(250), envio varchar(1), inout retornacodigogrupo integer, inout retornanumero integer,
  id_pab integer, id_pab_dest integer, endereco_log varchar(10), endereco varchar(40), endereco_nr varchar(6),
  endereco_compl varchar(20), bairro varchar(20), estado varchar(2), cidade varchar(50), cep varchar(8),
  autorizado_por varchar(255), autorizado_em timestamp, autorizado_obs varchar(255), peso_cubado numeric(19,4),
  local_coleta varchar(40), local_coleta_endereco_log varchar(6), local_coleta_endereco varchar(40),
  local_coleta_endereco_nr varchar(6), local_coleta_endereco_compl varchar(20), local_coleta_bairro varchar(20),
  local_coleta_cod_cidade integer, local_coleta_cep varchar(8), local_coleta_fone varchar(20),
  inout solicitante varchar(30), inout dest_cep varchar(8), data_limite_entrega timestamp,
  id_voo_programado integer, local_coleta_cod_cnpj_cpf varchar(14), tp_prod_perigoso boolean, id_modal integer,
  inout nome_responsavel varchar(30), inout ret_msg varchar(255), inout raiserror boolean,
  sig_competencia_coleta varchar(3), local_entrega varchar(40), local_entrega_endereco_log varchar(6),
  local_entrega_endereco varchar(40), local_entrega_endereco_nr varchar(6), local_entrega_endereco_compl varchar(20),
  local_entrega_bairro varchar(20), local_entrega_cod_cidade integer, local_entrega_cep varchar(8),
  local_entrega_fone varchar(20), local_entrega_cod_cnpj_cpf varchar(14), km_rodado numeric(19,4),
  conclui boolean default false, linhas_cubagem jsonb default null, linhas_documento jsonb default null,
  linhas_destino jsonb default null, cotacoes_tomadas integer[] default null, id_edi integer default null)
language plpgsql as $$
declare
  atual dbo.coleta;
  recusa varchar;
  carimbo constant varchar(10) := dbo.usuario_carimbo(stored_iae_coleta.usuario);
begin
  ret_msg := null;
  if tipo in ('A', 'E') then
    select * into atual from dbo.coleta c
     where c.cod_grupoempresa = stored_iae_coleta.cod_grupoempresa and c.numero_coleta = stored_iae_coleta.numero_coleta
       for update;
    if not found then
      raise exception '[Coleta] Coleta % - % não cadastrada.', cod_grupoempresa, numero_coleta;
    end if;
    if atual.status not in ('L', 'X') then
      raise exception '[Coleta] Coleta com Status "%" não pode ser alterada.', atual.status;
    end if;
  end if;
  if tipo = 'E' then
    delete from dbo.coletadestino d where d.cod_grupoempresa = atual.cod_grupoempresa and d.numero_coleta = atual.numero_coleta;
    delete from dbo.coleta_cubagem c where c.cod_grupoempresa = atual.cod_grupoempresa and c.numero_coleta = atual.numero_coleta;
    delete from dbo.coleta c where c.cod_grupoempresa = atual.cod_grupoempresa and c.numero_coleta = atual.numero_coleta;
    retornacodigogrupo := atual.cod_grupoempresa;
    retornanumero := atual.numero_coleta;
    return;
  end if;
  if tipo not in ('I', 'A') then
    raise exception '[Coleta] Ação "%" desconhecida.', tipo;
  end if;
  select r.motivo into recusa
    from dbo.recusas_coleta(array[row(1, stored_iae_coleta.status, data_hora_emissao, data_hora_para_coleta,
                                      dbo.pagante_coleta(pagador, cod_cnpj_cpf_remetente, cod_cnpj_cpf_destinatario,
                                                         cod_cnpj_cpf_terceiro),
                                      autorizado_por)::dbo.coleta_a_verificar]) r;
  if recusa is not null then
    raise exception '[Coleta] %', recusa;
  end if;
  if tipo = 'I' then
    retornanumero := dbo.proximo_numero_coleta(cod_grupoempresa);
    retornacodigogrupo := cod_grupoempresa;
    -- The indexed columns go in with the row, so the update below leaves the indexes alone.
    insert into dbo.coleta (cod_grupoempresa, numero_coleta, usuario, status, emergencia, cod_cnpj_cpf_remetente,
                            data_hora_para_coleta)
    values (cod_grupoempresa, retornanumero, carimbo, coalesce(stored_iae_coleta.status, 'L'), coalesce(emergencia, 'N'),
            stored_iae_coleta.cod_cnpj_cpf_remetente, stored_iae_coleta.data_hora_para_coleta);
  else
    retornacodigogrupo := cod_grupoempresa;
    retornanumero := numero_coleta;
  end if;
  update dbo.coleta c set
    sigla_grupoempresa = stored_iae_coleta.sigla_grupoempresa, cod_cnpj_cpf_remetente = stored_iae_coleta.cod_cnpj_cpf_remetente,
    pagador = coalesce(stored_iae_coleta.pagador, 'C'), tipo_tabela = coalesce(stored_iae_coleta.tipo_tabela, 'A'),
    avista = coalesce(stored_iae_coleta.avista, 'N'), data_hora_emissao = coalesce(stored_iae_coleta.data_hora_emissao, c.data_hora_emissao, localtimestamp),
    data_hora_para_coleta = stored_iae_coleta.data_hora_para_coleta, data_hora_realizada = stored_iae_coleta.data_hora_realizada,
    conteudo = stored_iae_coleta.conteudo, embalagem = stored_iae_coleta.embalagem, contato = stored_iae_coleta.contato,
    dest_informado = coalesce(stored_iae_coleta.dest_informado, 'S'), cod_cnpj_cpf_destinatario = stored_iae_coleta.cod_cnpj_cpf_destinatario,
    nome_destinatario = stored_iae_coleta.nome_destinatario, volume_total = stored_iae_coleta.volume_total,
    peso_total = stored_iae_coleta.peso_total, status = coalesce(stored_iae_coleta.status, 'L'),
    observacao = stored_iae_coleta.observacao, usuario = coalesce(c.usuario, carimbo),
    sig_dest_aerea = stored_iae_coleta.sig_dest_aerea, valor = stored_iae_coleta.valor,
    cod_cnpj_cpf_terceiro = stored_iae_coleta.cod_cnpj_cpf_terceiro, emergencia = coalesce(stored_iae_coleta.emergencia, 'N'),
    observacao_nd = stored_iae_coleta.observacao_nd, envio = coalesce(stored_iae_coleta.envio, 'N'),
    id_pab = stored_iae_coleta.id_pab, id_pab_dest = stored_iae_coleta.id_pab_dest,
    endereco_log = stored_iae_coleta.endereco_log, endereco = stored_iae_coleta.endereco, endereco_nr = stored_iae_coleta.endereco_nr,
    endereco_compl = stored_iae_coleta.endereco_compl, bairro = stored_iae_coleta.bairro, estado = stored_iae_coleta.estado,
    cidade = stored_iae_coleta.cidade, cep = stored_iae_coleta.cep,
    autorizado_por = stored_iae_coleta.autorizado_por, autorizado_em = stored_iae_coleta.autorizado_em,
    autorizado_obs = stored_iae_coleta.autorizado_obs, peso_cubado = stored_iae_coleta.peso_cubado,
    local_coleta = stored_iae_coleta.local_coleta, local_coleta_endereco_log = stored_iae_coleta.local_coleta_endereco_log,
    local_coleta_endereco = stored_iae_coleta.local_coleta_endereco, local_coleta_endereco_nr = stored_iae_coleta.local_coleta_endereco_nr,
    local_coleta_endereco_compl = stored_iae_coleta.local_coleta_endereco_compl, local_coleta_bairro = stored_iae_coleta.local_coleta_bairro,
    local_coleta_cod_cidade = stored_iae_coleta.local_coleta_cod_cidade, local_coleta_cep = stored_iae_coleta.local_coleta_cep,
    local_coleta_fone = stored_iae_coleta.local_coleta_fone, solicitante = stored_iae_coleta.solicitante,
    dest_cep = stored_iae_coleta.dest_cep, data_limite_entrega = stored_iae_coleta.data_limite_entrega,
    id_voo_programado = stored_iae_coleta.id_voo_programado, local_coleta_cod_cnpj_cpf = stored_iae_coleta.local_coleta_cod_cnpj_cpf,
    tp_prod_perigoso = coalesce(stored_iae_coleta.tp_prod_perigoso, false), id_modal = stored_iae_coleta.id_modal,
    nome_responsavel = stored_iae_coleta.nome_responsavel, sig_competencia_coleta = stored_iae_coleta.sig_competencia_coleta,
    local_entrega = stored_iae_coleta.local_entrega, local_entrega_endereco_log = stored_iae_coleta.local_entrega_endereco_log,
    local_entrega_endereco = stored_iae_coleta.local_entrega_endereco, local_entrega_endereco_nr = stored_iae_coleta.local_entrega_endereco_nr,
    local_entrega_endereco_compl = stored_iae_coleta.local_entrega_endereco_compl, local_entrega_bairro = stored_iae_coleta.local_entrega_bairro,
    local_entrega_cod_cidade = stored_iae_coleta.local_entrega_cod_cidade, local_entrega_cep = stored_iae_coleta.local_entrega_cep,
    local_entrega_fone = stored_iae_coleta.local_entrega_fone, local_entrega_cod_cnpj_cpf = stored_iae_coleta.local_entrega_cod_cnpj_cpf,
    km_rodado = stored_iae_coleta.km_rodado,
    id_edi = coalesce(stored_iae_coleta.id_edi, c.id_edi),
    status_transacao = 'ERRO',
    usua_alteracao = case when tipo = 'A' then carimbo else c.usua_alteracao end,
    dt_alteracao = case when tipo = 'A' then localtimestamp else c.dt_alteracao end
   where c.cod_grupoempresa = retornacodigogrupo and c.numero_coleta = retornanumero;
  -- The screen's save brings the rows too and ends here, in the same statement.
  if conclui then
    perform dbo.stored_conclui_coleta(retornacodigogrupo, retornanumero, stored_iae_coleta.sigla_grupoempresa,
                                      linhas_cubagem, linhas_documento, linhas_destino,
                                      stored_iae_coleta.cod_cnpj_cpf_remetente, cotacoes_tomadas);
  end if;
end;
$$;

-- Destination rows: "E" removes every destination of the order, "I" adds one (the sequence is
-- the next of the order when none is given).
create function dbo.stored_iae_coletadestino(
  tipo varchar(1), cod_grupoempresa integer, numero_coleta integer, sequencia_destino integer,
  sig_dest_aerea varchar(3), volume_dest integer, peso_dest numeric(19,4), nome_destinatario varchar(40),
  valor numeric(19,4), inout retornacodigogrupo integer, inout retornanumero integer, inout retornaseqdestino integer,
  data_limite_entrega timestamp, id_voo_programado integer, cod_cid_dest integer)
language plpgsql as $$
begin
  retornacodigogrupo := cod_grupoempresa;
  retornanumero := numero_coleta;
  if tipo = 'E' then
    delete from dbo.coletadestino d
     where d.cod_grupoempresa = stored_iae_coletadestino.cod_grupoempresa and d.numero_coleta = stored_iae_coletadestino.numero_coleta;
    return;
  end if;
  if coalesce(btrim(sig_dest_aerea), '') = '' or volume_dest is null or peso_dest is null or valor is null then
    raise exception '[Coleta] Preenchimento obrigatório dos campos em Vermelho do Grid.';
  end if;
  select coalesce(max(d.sequencia_destino), 0) + 1 into retornaseqdestino
    from dbo.coletadestino d
   where d.cod_grupoempresa = stored_iae_coletadestino.cod_grupoempresa and d.numero_coleta = stored_iae_coletadestino.numero_coleta;
  insert into dbo.coletadestino (cod_grupoempresa, numero_coleta, sequencia_destino, cod_cid_dest, sig_dest_aerea,
                                 nome_destinatario, volume_dest, peso_dest, valor, data_limite_entrega, id_voo_programado)
  values (cod_grupoempresa, numero_coleta, retornaseqdestino, cod_cid_dest, upper(sig_dest_aerea), nome_destinatario,
          volume_dest, peso_dest, valor, data_limite_entrega, id_voo_programado);
end;
$$;

-- Cubage rows: "E" removes every cubage row of the order, "I" adds one as the next row.
create function dbo.stored_iae_coleta_cubagem(
  tipo varchar(1), cod_grupoempresa integer, numero_coleta integer, sequencia_cubagem integer,
  sig_cubagem varchar(2), peso_real numeric(19,4), comprimento integer, altura integer, largura integer,
  qtde_volume integer, padrao_cubagem varchar(3), tot_peso_cubado numeric(19,4), total_qtde_cub numeric(19,4),
  out retornagrupo integer, out retornanumero_coleta integer, out retornasequencia_cub integer)
language plpgsql as $$
begin
  retornagrupo := cod_grupoempresa;
  retornanumero_coleta := numero_coleta;
  if tipo = 'E' then
    delete from dbo.coleta_cubagem c
     where c.cod_grupoempresa = stored_iae_coleta_cubagem.cod_grupoempresa and c.numero_coleta = stored_iae_coleta_cubagem.numero_coleta;
    return;
  end if;
  select coalesce(max(c.sequencia_cubagem), 0) + 1 into retornasequencia_cub
    from dbo.coleta_cubagem c
   where c.cod_grupoempresa = stored_iae_coleta_cubagem.cod_grupoempresa and c.numero_coleta = stored_iae_coleta_cubagem.numero_coleta;
  insert into dbo.coleta_cubagem (cod_grupoempresa, numero_coleta, sequencia_cubagem, sig_cubagem, peso_real, comprimento,
                                  altura, largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub)
  values (cod_grupoempresa, numero_coleta, retornasequencia_cub, nullif(btrim(sig_cubagem), ''), peso_real, comprimento,
          altura, largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub);
end;
$$;

-- Other documents of a document: "E" removes every item of the document, "I" adds one
-- (`num_docto_aux_4`: the series of an NF).
create function dbo.stored_coleta_diversos(num_docto_div varchar(20), tp_doc varchar(1), sig_grupo_emp varchar(3),
                                           num_doc varchar(20), tipo varchar(1), id_docto integer,
                                           num_docto_aux_4 varchar(20) default null)
returns void
language plpgsql as $$
begin
  if tipo = 'E' then
    delete from dbo.docto_diversos_item i
     where i.tp_doc = stored_coleta_diversos.tp_doc and i.sig_grupo_emp = stored_coleta_diversos.sig_grupo_emp
       and i.num_doc = stored_coleta_diversos.num_doc;
  elsif tipo = 'I' then
    insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div, num_docto_aux_4)
    values (tp_doc, sig_grupo_emp, num_doc, id_docto, btrim(num_docto_div), nullif(btrim(num_docto_aux_4), ''));
  end if;
end;
$$;

-- Writes every row of a saved order at once: `cubagens`, `documentos` and `destinos` are arrays
-- of rows (objects named by column) that replace the stored ones: an order saved without cubage
-- rows, documents or destinations keeps none. Flights typed on a destination
-- row without a linked one are created first (departure, arrival and vias required).
create function dbo.stored_grava_linhas_coleta(grupo integer, numero integer, sigla varchar(3), cubagens jsonb,
                                               documentos jsonb, destinos jsonb)
returns void
language plpgsql as $$
declare
  linha jsonb;
  voo integer;
begin
  perform dbo.stored_iae_coleta_cubagem('E', grupo, numero, null, null, null, null, null, null, null, null, null, null);
  for linha in select value from jsonb_array_elements(coalesce(cubagens, '[]')) loop
    perform dbo.stored_iae_coleta_cubagem('I', grupo, numero, null, linha->>'sig_cubagem', (linha->>'peso_real')::numeric,
      (linha->>'comprimento')::integer, (linha->>'altura')::integer, (linha->>'largura')::integer,
      (linha->>'qtde_volume')::integer, linha->>'padrao_cubagem', (linha->>'tot_peso_cubado')::numeric,
      (linha->>'total_qtde_cub')::numeric);
  end loop;
  perform dbo.stored_coleta_diversos(null, 'C', sigla, numero::varchar, 'E', null);
  for linha in select value from jsonb_array_elements(coalesce(documentos, '[]')) loop
    perform dbo.stored_coleta_diversos(linha->>'num_docto_div', 'C', sigla, numero::varchar, 'I', (linha->>'id_docto')::integer,
                                       linha->>'num_docto_aux_4');
  end loop;
  perform dbo.stored_iae_coletadestino('E', grupo, numero, null, null, null, null, null, null, null, null, null, null, null, null);
  for linha in select value from jsonb_array_elements(coalesce(destinos, '[]')) loop
    voo := (linha->>'id_voo_programado')::integer;
    if voo is null and (linha->>'voo') is not null then
      voo := dbo.cria_voo_programado((linha->>'voo')::integer, (linha->>'data_previsao_voo')::timestamp,
                                     (linha->>'data_chegada_voo')::timestamp, linha->>'via_voo_origem', linha->>'via_voo',
                                     linha->>'sig_transportadora');
    end if;
    perform dbo.stored_iae_coletadestino('I', grupo, numero, null, linha->>'sig_dest_aerea', (linha->>'volume_dest')::integer,
      (linha->>'peso_dest')::numeric, linha->>'nome_destinatario', (linha->>'valor')::numeric, null, null, null,
      (linha->>'data_limite_entrega')::timestamp, voo, (linha->>'cod_cid_dest')::integer);
  end loop;
end;
$$;

-- The save's completeness mark: "OK" once the header and every row are written.
create function dbo.stored_iae_coleta_transacao(cod_grupoempresa integer, numero_coleta integer, status_transacao varchar(4))
returns void
language plpgsql as $$
begin
  update dbo.coleta c set status_transacao = stored_iae_coleta_transacao.status_transacao
   where c.cod_grupoempresa = stored_iae_coleta_transacao.cod_grupoempresa
     and c.numero_coleta = stored_iae_coleta_transacao.numero_coleta;
end;
$$;

-- Ends the save of an order after its header: writes its rows, links the accepted quotations of
-- the sender that were taken into it (they are not offered again) and marks the save complete.
create function dbo.stored_conclui_coleta(grupo integer, numero integer, sigla varchar(3), cubagens jsonb, documentos jsonb,
                                          destinos jsonb, remetente varchar(14), cotacoes integer[])
returns void
language plpgsql as $$
begin
  perform dbo.stored_grava_linhas_coleta(grupo, numero, sigla, cubagens, documentos, destinos);
  update dbo.cotacao_historico h set numero_coleta = numero, cod_grupoempresa_coleta = grupo
   where h.cod_cnpj_cpf = btrim(remetente) and h.cod_cotacao = any (coalesce(cotacoes, '{}'))
     and h.numero_coleta is null and h.aceita = 1;
  perform dbo.stored_iae_coleta_transacao(grupo, numero, 'OK');
end;
$$;

-- The change log: one row per completed save of an order ("I" the first, "A" the later ones) and
-- per change made outside the pick-up screen (a dispatch note carrying it out), with the user of
-- the session. The header's own write inside a save is not logged: the save ends with "OK".
create function dbo.trg_coleta_log()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  insert into dbo.coleta_log (cod_grupoempresa, numero_coleta, usuario, acao, status, pagador, cod_cnpj_cpf_remetente,
                              data_hora_para_coleta, observacao, autorizado_por)
  values (new.cod_grupoempresa, new.numero_coleta, left(dbo.getusuariosessao(), 10),
          case when new.dt_alteracao is null then 'I' else 'A' end, new.status, new.pagador, new.cod_cnpj_cpf_remetente,
          new.data_hora_para_coleta, new.observacao, new.autorizado_por);
  return new;
end;
$$;
create trigger coleta_log after update on dbo.coleta
  for each row
  when ((new.status_transacao = 'OK' and old.status_transacao is distinct from 'OK')
        or (old.status_transacao is not distinct from new.status_transacao and old.* is distinct from new.*))
  execute function dbo.trg_coleta_log();
