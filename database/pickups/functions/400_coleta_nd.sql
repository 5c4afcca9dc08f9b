-- What the dispatch note asks of the pick-up orders: the order it links, its notes and flight,
-- the refusals of the link, the realisation check, the sender's open orders, and the origin
-- note of a return, redelivery or complement.

-- The order a dispatch note links: retorna "NÃO" when it does not exist, else its payer,
-- status, parties and places.
create function dbo.stored_fk_coleta(
  cod_grupoempresa integer, numero_coleta integer, out retorna varchar(3), out pagador varchar(1), out status varchar(1),
  out tipo_tabela varchar(1), out avista varchar(1), out conteudo varchar(20), out embalagem varchar(20),
  out emergencia varchar(1), out cod_cnpj_cpf_remetente varchar(14), out cod_cnpj_cpf_destinatario varchar(14),
  out cod_cnpj_cpf_terceiro varchar(14), out id_pab integer, out id_pab_dest integer,
  out local_coleta_cod_cnpj_cpf varchar(14), out local_coleta varchar(40), out local_coleta_endereco_log varchar(6),
  out local_coleta_endereco varchar(40), out local_coleta_endereco_nr varchar(6), out local_coleta_endereco_compl varchar(20),
  out local_coleta_bairro varchar(20), out local_coleta_cod_cidade integer, out local_coleta_cep varchar(8),
  out local_coleta_fone varchar(20), out local_entrega_cod_cnpj_cpf varchar(14), out local_entrega varchar(40),
  out local_entrega_endereco_log varchar(6), out local_entrega_endereco varchar(40), out local_entrega_endereco_nr varchar(6),
  out local_entrega_endereco_compl varchar(20), out local_entrega_bairro varchar(20), out local_entrega_cod_cidade integer,
  out local_entrega_cep varchar(8), out local_entrega_fone varchar(20))
language plpgsql stable as $$
declare
  c dbo.coleta;
begin
  select * into c from dbo.coleta x where x.cod_grupoempresa = stored_fk_coleta.cod_grupoempresa
                                      and x.numero_coleta = stored_fk_coleta.numero_coleta;
  if not found then
    retorna := 'NÃO';
    return;
  end if;
  retorna := 'SIM';
  pagador := c.pagador; status := c.status; tipo_tabela := c.tipo_tabela; avista := c.avista;
  conteudo := c.conteudo; embalagem := c.embalagem; emergencia := c.emergencia;
  cod_cnpj_cpf_remetente := c.cod_cnpj_cpf_remetente; cod_cnpj_cpf_destinatario := c.cod_cnpj_cpf_destinatario;
  cod_cnpj_cpf_terceiro := c.cod_cnpj_cpf_terceiro; id_pab := c.id_pab; id_pab_dest := c.id_pab_dest;
  local_coleta_cod_cnpj_cpf := c.local_coleta_cod_cnpj_cpf; local_coleta := c.local_coleta;
  local_coleta_endereco_log := c.local_coleta_endereco_log; local_coleta_endereco := c.local_coleta_endereco;
  local_coleta_endereco_nr := c.local_coleta_endereco_nr; local_coleta_endereco_compl := c.local_coleta_endereco_compl;
  local_coleta_bairro := c.local_coleta_bairro; local_coleta_cod_cidade := c.local_coleta_cod_cidade;
  local_coleta_cep := c.local_coleta_cep; local_coleta_fone := c.local_coleta_fone;
  local_entrega_cod_cnpj_cpf := c.local_entrega_cod_cnpj_cpf; local_entrega := c.local_entrega;
  local_entrega_endereco_log := c.local_entrega_endereco_log; local_entrega_endereco := c.local_entrega_endereco;
  local_entrega_endereco_nr := c.local_entrega_endereco_nr; local_entrega_endereco_compl := c.local_entrega_endereco_compl;
  local_entrega_bairro := c.local_entrega_bairro; local_entrega_cod_cidade := c.local_entrega_cod_cidade;
  local_entrega_cep := c.local_entrega_cep; local_entrega_fone := c.local_entrega_fone;
end;
$$;

-- The order's note, issue time, delivery programming and the flight it travels on.
create function dbo.stored_fk_coleta_observacao(
  cod_grupoempresa integer, numero_coleta integer, out retorna_observacao varchar(250), out retorna_data_emissao timestamp,
  out ret_data_limite_entrega timestamp, out ret_data_previsao_voo timestamp, out ret_data_chegada_voo timestamp,
  out ret_voo integer, out ret_sig_transportadora varchar(3), out ret_via_voo_origem varchar(3), out ret_via_voo varchar(3))
language sql stable as $$
  select c.observacao, c.data_hora_emissao, c.data_limite_entrega, v.data_previsao_voo, v.data_chegada_voo, v.voo,
         v.sig_transportadora, v.via_voo_origem, v.via_voo
    from dbo.coleta c
    left join dbo.voo_programado v on v.id_voo_programado = c.id_voo_programado
   where c.cod_grupoempresa = $1 and c.numero_coleta = $2
$$;

-- "N" when the order has one recipient ("DEST_INFORMADO" "S") and another dispatch note, not
-- cancelled, already names it; "S" otherwise.
create function dbo.stored_coleta_destinatario_unico(grupocoleta integer, coleta integer, grupond integer, nd integer,
                                                     out retorna varchar(1))
language sql stable as $$
  select case when exists (
           select 1 from dbo.coleta c
             join dbo.nota_despacho n on n.cod_grupoempresa_coleta = c.cod_grupoempresa and n.cod_coleta = c.numero_coleta
            where c.cod_grupoempresa = $1 and c.numero_coleta = $2 and c.dest_informado = 'S'
              and coalesce(n.status, '') <> 'C' and (n.cod_grupoempresa <> coalesce($3, 0) or n.numero_nd <> coalesce($4, 0)))
         then 'N' else 'S' end
$$;

-- Why an order may not be linked to a dispatch note (empty when it may): a status that is none
-- of open, carried out or cancelled, or a complementary order whose original has no note yet.
create function dbo.stored_verifica_coleta_nd(grupond integer, nd integer, grupocoleta integer, coleta integer,
                                              out retorna varchar(255))
language plpgsql stable as $$
declare
  c dbo.coleta;
begin
  retorna := '';
  select * into c from dbo.coleta x where x.cod_grupoempresa = grupocoleta and x.numero_coleta = coleta;
  if not found then
    return;
  end if;
  if c.status not in ('L', 'X', 'E', 'C') then
    retorna := 'Coleta com Status ' || c.status || ' não pode ser vinculada a uma ND.';
    return;
  end if;
  if c.tp_complementar and c.numero_coleta_original is not null
     and not exists (select 1 from dbo.nota_despacho n
                      where n.cod_grupoempresa_coleta = c.cod_grupoempresa_original
                        and n.cod_coleta = c.numero_coleta_original and coalesce(n.status, '') <> 'C') then
    retorna := 'Coleta complementar da coleta ' || c.cod_grupoempresa_original || '-' || c.numero_coleta_original
               || ', que ainda não tem ND emitida: emita antes a ND da coleta original.';
  end if;
end;
$$;

-- The sender's emergency orders still open without a dispatch note, other than this one: a
-- notice listing them (empty when none).
create function dbo.stored_verifica_coleta_emergencial_sem_nd_emitida(cnpj_remetente varchar(14), cod_grupoempresa_coleta integer,
                                                                      numero_coleta integer, inout ret_msg varchar(255))
language plpgsql stable as $$
declare
  lista varchar;
begin
  select string_agg(c.cod_grupoempresa || '-' || c.numero_coleta, ', ' order by c.data_hora_para_coleta)
    into lista
    from dbo.coleta c
   where c.cod_cnpj_cpf_remetente = btrim(cnpj_remetente) and c.emergencia <> 'N' and c.status in ('L', 'X')
     and c.data_hora_para_coleta < localtimestamp
     and not (c.cod_grupoempresa = cod_grupoempresa_coleta and c.numero_coleta = stored_verifica_coleta_emergencial_sem_nd_emitida.numero_coleta)
     and not exists (select 1 from dbo.nota_despacho n
                      where n.cod_grupoempresa_coleta = c.cod_grupoempresa and n.cod_coleta = c.numero_coleta);
  ret_msg := case when lista is null then '' else left('Coletas emergenciais sem ND emitida para este remetente: ' || lista, 255) end;
end;
$$;

-- Checks the realisation time of an order before a dispatch note records it: not before the
-- order's issue (to the minute) and not in the future. Writes nothing: the note's save records it.
create function dbo.stored_atualiza_coleta_data_hora_realizada_ext(cod_grupoempresa integer, numero_coleta integer,
                                                                   data_hora_realizada timestamp, inout ret_msg varchar(255))
language plpgsql stable as $$
declare
  emissao timestamp;
begin
  ret_msg := '';
  select c.data_hora_emissao into emissao from dbo.coleta c
   where c.cod_grupoempresa = stored_atualiza_coleta_data_hora_realizada_ext.cod_grupoempresa
     and c.numero_coleta = stored_atualiza_coleta_data_hora_realizada_ext.numero_coleta;
  if data_hora_realizada is null then
    ret_msg := 'Por favor verifique as informações de Data/Hora de Realização da Coleta !';
  elsif data_hora_realizada > localtimestamp + interval '1 hour' then
    ret_msg := 'A Data/Hora de Realização da Coleta (' || to_char(data_hora_realizada, 'DD/MM/YYYY HH24:MI') ||
               ') não pode estar no futuro.';
  elsif emissao is not null and data_hora_realizada < date_trunc('minute', emissao) then
    ret_msg := 'A Data/Hora de Realização da Coleta (' || to_char(data_hora_realizada, 'DD/MM/YYYY HH24:MI') ||
               ') é anterior à emissão da coleta (' || to_char(emissao, 'DD/MM/YYYY HH24:MI') || ').';
  end if;
end;
$$;

-- The sender's open orders to be collected up to the day of `dt_para_coleta`, the last 30 days.
create function dbo.stored_pesquisa_coletas_por_remetente(rem_cnpj_cpf varchar(14), dt_para_coleta timestamp)
returns table (cod_grupoempresa integer, numero_coleta integer, data_hora_para_coleta timestamp, sig_dest_aerea varchar(3),
               nome_destinatario varchar(40))
language sql stable as $$
  select c.cod_grupoempresa, c.numero_coleta, c.data_hora_para_coleta, c.sig_dest_aerea, c.nome_destinatario
    from dbo.coleta c
   where c.cod_cnpj_cpf_remetente = btrim($1) and c.status in ('L', 'X')
     and c.data_hora_para_coleta < $2::date + 1 and c.data_hora_para_coleta >= $2::date - 30
   order by c.data_hora_para_coleta desc, c.cod_grupoempresa, c.numero_coleta
$$;

-- Whether a dispatch note's payer follows its electronic NFs: some NF row carries an access key.
create function dbo.getaplicapagadornfe(grp integer, nd integer)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.nota_despacho_notafiscal n
                  where n.cod_grupoempresa = $1 and n.numero_nd = $2 and length(btrim(coalesce(n.cd_danfe, ''))) = 44)
$$;

-- The origin note of a return ("D"), redelivery ("R") or complement ("C"): its parties, places,
-- service, content and packing. A return carries the goods back: sender and recipient trade
-- places, and so do the pick-up and delivery places. No row when the origin does not exist.
create function dbo.stored_notadespacho_reentrega_devolucao(tp varchar, grp integer, nd integer)
returns table (
  cif_fob varchar(1), rem_cod_cnpj_cpf varchar(14), dest_cod_cnpj_cpf varchar(14), ter_cod_cnpj_cpf varchar(14),
  rem_siglaaerea varchar(3), rem_nome varchar(60), rem_endereco_log varchar(10), rem_endereco varchar(60),
  rem_endereco_nr varchar(10), rem_endereco_compl varchar(30), rem_bairro varchar(30), rem_estado varchar(2),
  rem_cidade varchar(50), rem_cep varchar(8), rem_fone varchar(20),
  dest_siglaaerea varchar(3), dest_nome varchar(60), dest_endereco_log varchar(10), dest_endereco varchar(60),
  dest_endereco_nr varchar(10), dest_endereco_compl varchar(30), dest_bairro varchar(30), dest_estado varchar(2),
  dest_cidade varchar(50), dest_cep varchar(8), dest_fone varchar(20), dest_localizacao varchar(1), rem_localizacao varchar(1),
  local_entrega varchar(60), local_entrega_endereco_log varchar(10), local_entrega_endereco varchar(60),
  local_entrega_endereco_nr varchar(10), local_entrega_endereco_compl varchar(30), local_entrega_bairro varchar(30),
  local_entrega_cod_cidade integer, local_entrega_cep varchar(8), local_entrega_fone varchar(20),
  local_coleta varchar(60), local_coleta_endereco_log varchar(10), local_coleta_endereco varchar(60),
  local_coleta_endereco_nr varchar(10), local_coleta_endereco_compl varchar(30), local_coleta_bairro varchar(30),
  local_coleta_cod_cidade integer, local_coleta_cep varchar(8), local_coleta_fone varchar(20),
  local_coleta_cod_cnpj_cpf varchar(14), ext_id_servico integer, conteudo varchar(30), embalagem varchar(30),
  cod_grupoempresa_coleta integer, cod_coleta integer,
  uf_coleta varchar(2), cid_coleta varchar(50), uf_entrega varchar(2), cid_entrega varchar(50))
language sql stable as $$
  with o as (select * from dbo.nota_despacho n where n.cod_grupoempresa = $2 and n.numero_nd = $3),
  d as (select (upper($1) = 'D') as troca)
  select o.cif_fob::varchar(1),
         (case when d.troca then o.dest_cod_cnpj_cpf else o.rem_cod_cnpj_cpf end)::varchar(14),
         (case when d.troca then o.rem_cod_cnpj_cpf else o.dest_cod_cnpj_cpf end)::varchar(14),
         o.ter_cod_cnpj_cpf::varchar(14),
         (case when d.troca then o.dest_siglaaerea else o.rem_siglaaerea end)::varchar(3),
         (case when d.troca then o.dest_nome else o.rem_nome end)::varchar(60),
         (case when d.troca then o.dest_endereco_log else o.rem_endereco_log end)::varchar(10),
         (case when d.troca then o.dest_endereco else o.rem_endereco end)::varchar(60),
         (case when d.troca then o.dest_endereco_nr else o.rem_endereco_nr end)::varchar(10),
         (case when d.troca then o.dest_endereco_compl else o.rem_endereco_compl end)::varchar(30),
         (case when d.troca then o.dest_bairro else o.rem_bairro end)::varchar(30),
         (case when d.troca then o.dest_estado else o.rem_estado end)::varchar(2),
         (case when d.troca then o.dest_cidade else o.rem_cidade end)::varchar(50),
         (case when d.troca then o.dest_cep else o.rem_cep end)::varchar(8),
         (case when d.troca then o.dest_fone else o.rem_fone end)::varchar(20),
         (case when d.troca then o.rem_siglaaerea else o.dest_siglaaerea end)::varchar(3),
         (case when d.troca then o.rem_nome else o.dest_nome end)::varchar(60),
         (case when d.troca then o.rem_endereco_log else o.dest_endereco_log end)::varchar(10),
         (case when d.troca then o.rem_endereco else o.dest_endereco end)::varchar(60),
         (case when d.troca then o.rem_endereco_nr else o.dest_endereco_nr end)::varchar(10),
         (case when d.troca then o.rem_endereco_compl else o.dest_endereco_compl end)::varchar(30),
         (case when d.troca then o.rem_bairro else o.dest_bairro end)::varchar(30),
         (case when d.troca then o.rem_estado else o.dest_estado end)::varchar(2),
         (case when d.troca then o.rem_cidade else o.dest_cidade end)::varchar(50),
         (case when d.troca then o.rem_cep else o.dest_cep end)::varchar(8),
         (case when d.troca then o.rem_fone else o.dest_fone end)::varchar(20),
         (case when d.troca then o.rem_localizacao else o.dest_localizacao end)::varchar(1),
         (case when d.troca then o.dest_localizacao else o.rem_localizacao end)::varchar(1),
         (case when d.troca then o.local_coleta else o.local_entrega end)::varchar(60),
         (case when d.troca then o.local_coleta_endereco_log else o.local_entrega_endereco_log end)::varchar(10),
         (case when d.troca then o.local_coleta_endereco else o.local_entrega_endereco end)::varchar(60),
         (case when d.troca then o.local_coleta_endereco_nr else o.local_entrega_endereco_nr end)::varchar(10),
         (case when d.troca then o.local_coleta_endereco_compl else o.local_entrega_endereco_compl end)::varchar(30),
         (case when d.troca then o.local_coleta_bairro else o.local_entrega_bairro end)::varchar(30),
         case when d.troca then o.local_coleta_cod_cidade else o.local_entrega_cod_cidade end,
         (case when d.troca then o.local_coleta_cep else o.local_entrega_cep end)::varchar(8),
         (case when d.troca then o.local_coleta_fone else o.local_entrega_fone end)::varchar(20),
         (case when d.troca then o.local_entrega else o.local_coleta end)::varchar(60),
         (case when d.troca then o.local_entrega_endereco_log else o.local_coleta_endereco_log end)::varchar(10),
         (case when d.troca then o.local_entrega_endereco else o.local_coleta_endereco end)::varchar(60),
         (case when d.troca then o.local_entrega_endereco_nr else o.local_coleta_endereco_nr end)::varchar(10),
         (case when d.troca then o.local_entrega_endereco_compl else o.local_coleta_endereco_compl end)::varchar(30),
         (case when d.troca then o.local_entrega_bairro else o.local_coleta_bairro end)::varchar(30),
         case when d.troca then o.local_entrega_cod_cidade else o.local_coleta_cod_cidade end,
         (case when d.troca then o.local_entrega_cep else o.local_coleta_cep end)::varchar(8),
         (case when d.troca then o.local_entrega_fone else o.local_coleta_fone end)::varchar(20),
         (case when d.troca then o.local_entrega_cod_cnpj_cpf else o.local_coleta_cod_cnpj_cpf end)::varchar(14),
         o.ext_id_servico, o.conteudo::varchar(30), o.embalagem::varchar(30), o.cod_grupoempresa_coleta, o.cod_coleta,
         cc.sig_estado::varchar(2), cc.descricao::varchar(50), ce.sig_estado::varchar(2), ce.descricao::varchar(50)
    from o cross join d
    left join dbo.cidade cc on cc.codigo = case when d.troca then o.local_entrega_cod_cidade else o.local_coleta_cod_cidade end
    left join dbo.cidade ce on ce.codigo = case when d.troca then o.local_coleta_cod_cidade else o.local_entrega_cod_cidade end
$$;
