-- The archive's codes, records and checks, and the delivery confirmation that archiving the
-- paper of a dispatch note, road transport document or invoice stands for.

-- Highest box code in use (0 when there is none): what the screen proposes, plus one, for a new
-- box. The code a box really gets is given when it is saved.
create function dbo.stored_arquivo_cod_caixa(inout retornacodcaixa integer)
language sql stable as $$
  select coalesce(max(c.cod_caixa), 0) from dbo.arquivo_caixas c
$$;

-- Highest bag code of a box (0 when none) and "NÃO" when the box already holds its 10 bags.
create function dbo.stored_arquivo_cod_saco(cod_caixa integer, inout retornacodsaco integer, inout retorna varchar(3))
language sql stable as $$
  select coalesce(max(s.cod_saco), 0), dbo.simnao(count(*) < 10)::varchar(3)
    from dbo.arquivo_sacos s where s.cod_caixa = $1
$$;

-- "NÃO" when the bag already holds its 100 documents.
create function dbo.stored_arquivo_cod_documentos(cod_caixa integer, cod_saco integer, inout retorna varchar(3))
language sql stable as $$
  select dbo.simnao(count(*) < 100)::varchar(3)
    from dbo.arquivo_documentos d where d.cod_caixa = $1 and d.cod_saco = $2
$$;

-- Record procedure of a box. A new box gets the highest code plus one under a table lock, so
-- that two clerks opening boxes at once get distinct codes; a box that holds bags is not removed.
create function dbo.stored_iae_arquivo_caixas(tipo varchar(1), cod_caixa integer, descricao varchar(30),
                                              usuario varchar(10), inout retornacodcaixa integer)
language plpgsql as $$
declare
  codigo integer := stored_iae_arquivo_caixas.cod_caixa;
begin
  if tipo = 'I' then
    lock table dbo.arquivo_caixas in share row exclusive mode;
    select coalesce(max(c.cod_caixa), 0) + 1 into codigo from dbo.arquivo_caixas c;
    insert into dbo.arquivo_caixas (cod_caixa, descricao, usuario, data_abertura)
    values (codigo, upper(btrim(descricao)), dbo.usuario_carimbo(usuario),
            localtimestamp(0));
  elsif tipo = 'A' then
    update dbo.arquivo_caixas c set descricao = upper(btrim(stored_iae_arquivo_caixas.descricao))
     where c.cod_caixa = codigo;
    if not found then
      raise exception 'Caixa % não cadastrada.', codigo;
    end if;
  elsif tipo = 'E' then
    if exists (select 1 from dbo.arquivo_sacos s where s.cod_caixa = codigo) then
      raise exception 'A Caixa % possui Sacos. Exclua os Sacos primeiro.', codigo;
    end if;
    delete from dbo.arquivo_caixas c where c.cod_caixa = codigo;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornacodcaixa := codigo;
end $$;

-- Record procedure of a bag. A new bag gets the box's highest bag code plus one, counted while
-- the box row is locked: at most 10 bags per box, whoever adds them.
create function dbo.stored_iae_arquivo_sacos(tipo varchar(1), cod_caixa integer, cod_saco integer,
                                             descricao varchar(30), inout retornacodcaixa integer,
                                             inout retornacodsaco integer)
language plpgsql as $$
declare
  caixa integer := stored_iae_arquivo_sacos.cod_caixa;
  saco integer := stored_iae_arquivo_sacos.cod_saco;
begin
  if tipo = 'I' then
    perform 1 from dbo.arquivo_caixas c where c.cod_caixa = caixa for update;
    if not found then
      raise exception 'Caixa % não cadastrada.', caixa;
    end if;
    if (select count(*) from dbo.arquivo_sacos s where s.cod_caixa = caixa) >= 10 then
      raise exception 'Quantidade Excedida. Máximo de 10 sacos por Caixa.';
    end if;
    select coalesce(max(s.cod_saco), 0) + 1 into saco from dbo.arquivo_sacos s where s.cod_caixa = caixa;
    insert into dbo.arquivo_sacos (cod_caixa, cod_saco, descricao) values (caixa, saco, upper(btrim(descricao)));
  elsif tipo = 'A' then
    update dbo.arquivo_sacos s set descricao = upper(btrim(stored_iae_arquivo_sacos.descricao))
     where s.cod_caixa = caixa and s.cod_saco = saco;
    if not found then
      raise exception 'Saco % da Caixa % não cadastrado.', saco, caixa;
    end if;
  elsif tipo = 'E' then
    if exists (select 1 from dbo.arquivo_documentos d where d.cod_caixa = caixa and d.cod_saco = saco) then
      raise exception 'O Saco % possui Documentos. Exclua os Documentos primeiro.', saco;
    end if;
    delete from dbo.arquivo_sacos s where s.cod_caixa = caixa and s.cod_saco = saco;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornacodcaixa := caixa;
  retornacodsaco := saco;
end $$;

-- Record procedure of an archived document. A new one is counted while its bag row is locked
-- (at most 100 per bag) and refused when the document already lies in the archive (an AWB's
-- fiscal copy apart from its other copy); "A" records a check-out or return, "E" removes it.
create function dbo.stored_iae_arquivo_documentos(
  tipo varchar(1), cod_caixa integer, cod_saco integer, tipo_docto varchar(1), emp_docto varchar(3),
  num_docto varchar(20), usuario_arquivo varchar(10), data_saida timestamp, usuario_saida varchar(10),
  data_entrega timestamp, anexo varchar(3), inout retornacodcaixa integer, inout retornacodsaco integer,
  inout retornatipodocto varchar(1), inout retornaempdocto varchar(3), inout retornanumdocto varchar(20),
  inout tp_malote_fiscal boolean)
language plpgsql as $$
declare
  caixa integer := stored_iae_arquivo_documentos.cod_caixa;
  saco integer := stored_iae_arquivo_documentos.cod_saco;
  tipo_doc varchar(1) := upper(btrim(stored_iae_arquivo_documentos.tipo_docto));
  empresa varchar(3) := upper(btrim(stored_iae_arquivo_documentos.emp_docto));
  numero varchar(20) := upper(btrim(stored_iae_arquivo_documentos.num_docto));
  fiscal boolean := coalesce(stored_iae_arquivo_documentos.tp_malote_fiscal, false);
  onde record;
begin
  if tipo = 'I' then
    if coalesce(empresa, '') = '' or coalesce(numero, '') = '' or coalesce(tipo_doc, '') = '' then
      raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
    end if;
    perform 1 from dbo.arquivo_sacos s where s.cod_caixa = caixa and s.cod_saco = saco for update;
    if not found then
      raise exception 'Saco % da Caixa % não cadastrado.', saco, caixa;
    end if;
    if (select count(*) from dbo.arquivo_documentos d where d.cod_caixa = caixa and d.cod_saco = saco) >= 100 then
      raise exception 'Quantidade Excedida. Máximo de 100 documentos por Saco.';
    end if;
    select d.cod_caixa, d.cod_saco into onde from dbo.arquivo_documentos d
     where d.tipo_docto = tipo_doc and d.emp_docto = empresa and d.num_docto = numero
       and d.tp_malote_fiscal = fiscal;
    if found then
      raise exception 'Documento Arquivado na caixa %, no saco %', onde.cod_caixa, onde.cod_saco;
    end if;
    insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto, data_arquivo,
                                        usuario_arquivo, data_saida, usuario_saida, data_entrega, anexo,
                                        tp_malote_fiscal)
    values (caixa, saco, tipo_doc, empresa, numero, localtimestamp(0),
            dbo.usuario_carimbo(usuario_arquivo),
            stored_iae_arquivo_documentos.data_saida, nullif(btrim(usuario_saida), ''),
            stored_iae_arquivo_documentos.data_entrega, coalesce(nullif(btrim(anexo), ''), 'NÃO'), fiscal);
  elsif tipo = 'A' then
    update dbo.arquivo_documentos d
       set data_saida = stored_iae_arquivo_documentos.data_saida,
           usuario_saida = nullif(btrim(stored_iae_arquivo_documentos.usuario_saida), ''),
           data_entrega = stored_iae_arquivo_documentos.data_entrega,
           anexo = coalesce(nullif(btrim(stored_iae_arquivo_documentos.anexo), ''), d.anexo)
     where d.cod_caixa = caixa and d.cod_saco = saco and d.tipo_docto = tipo_doc and d.emp_docto = empresa
       and d.num_docto = numero;
    if not found then
      raise exception 'Documento não Arquivado.';
    end if;
  elsif tipo = 'E' then
    delete from dbo.arquivo_documentos d
     where d.cod_caixa = caixa and d.cod_saco = saco and d.tipo_docto = tipo_doc and d.emp_docto = empresa
       and d.num_docto = numero;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornacodcaixa := caixa;
  retornacodsaco := saco;
  retornatipodocto := tipo_doc;
  retornaempdocto := empresa;
  retornanumdocto := numero;
  tp_malote_fiscal := fiscal;
end $$;

-- Where a document is archived: its box, bag and attachment flag, "SIM" when it is, "NÃO" when
-- not. An AWB archived twice answers its operational copy first.
create function dbo.stored_fk_arquivo_documentos(tipo_docto varchar(1), num_docto varchar(20), emp_docto varchar(3),
                                                 inout cod_caixa integer, inout cod_saco integer,
                                                 inout retorna varchar(3), inout anexo varchar(3))
language plpgsql stable as $$
declare
  achado record;
begin
  select d.cod_caixa, d.cod_saco, d.anexo into achado from dbo.arquivo_documentos d
   where d.tipo_docto = upper(btrim(stored_fk_arquivo_documentos.tipo_docto))
     and d.emp_docto = upper(btrim(stored_fk_arquivo_documentos.emp_docto))
     and d.num_docto = upper(btrim(stored_fk_arquivo_documentos.num_docto))
   order by d.tp_malote_fiscal, d.cod_caixa
   limit 1;
  retorna := dbo.simnao(found);
  cod_caixa := achado.cod_caixa;
  cod_saco := achado.cod_saco;
  anexo := achado.anexo;
end $$;

-- The seal a document travelled under and its status: for a dispatch note (type 10, found by
-- its company group's sigla) the seal of the waybill it flew on and the note's status; for an
-- air waybill (type 15, by airline) its own seal and status. Other types have no seal record.
create function dbo.stored_fk_docto_lacre(sig_doc varchar(5), numero_doc varchar(20), seq_tpdocto integer)
returns table (serie varchar(40), status varchar(1))
language sql stable as $$
  select a.lacre, n.status::varchar(1)
    from dbo.nota_despacho n
    left join lateral (select w.lacre from dbo.awb w where w.awb = n.ext_cod_awb
                        order by w.data_awb desc nulls last limit 1) a on true
   where $3 = 10 and n.sigla_grupoempresa = upper(btrim($1))
     and btrim($2) ~ '^[0-9]{1,9}$' and n.numero_nd = btrim($2)::integer
  union all
  select w.lacre, w.status::varchar(1)
    from dbo.awb w
   where $3 = 15 and w.sig_transportadora = upper(btrim($1)) and w.awb = btrim($2)
$$;

-- The dispatch notes a document stands for: the note itself ("N"), the notes of a road transport
-- document ("C"), the notes billed on an invoice ("F").
create function dbo.arquivo_nds_do_documento(tipo_docto varchar(1), grupo integer, numero integer)
returns table (cod_grupoempresa integer, numero_nd integer)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd from dbo.nota_despacho n
   where coalesce($1, 'N') = 'N' and n.cod_grupoempresa = $2 and n.numero_nd = $3
  union all
  select n.cod_grupoempresa, n.numero_nd from dbo.nota_despacho n
   where $1 = 'C' and n.cod_grupoempresa = $2 and n.ext_cod_ctrc = $3
  union all
  select i.cod_grupoempresa, i.num_nd from dbo.faturaitem i
   where $1 = 'F' and i.cod_grupoempresa_fat = $2 and i.num_fat = $3 and coalesce(i.status, '') <> 'C'
$$;

-- A dispatch note (or, with tipo_docto "C", the first note of a road transport document) for the
-- archive: whether it exists ("SIM"), its status and sending flag, its delivery date and receiver.
create function dbo.stored_fk_nota_despacho_arquivo(cod_grupoempresa integer, numero_nd integer,
                                                    inout retorna varchar(3), inout retornastatus varchar(1),
                                                    inout retornaenvio varchar(1),
                                                    inout retornadataentrega timestamp,
                                                    inout retornarecebedor varchar(20),
                                                    tipo_docto varchar(1) default 'N')
language plpgsql stable as $$
declare
  nota record;
begin
  select n.status, n.envio, n.ext_data_entrega_realizada, n.ext_recebedor into nota
    from dbo.arquivo_nds_do_documento(coalesce(stored_fk_nota_despacho_arquivo.tipo_docto, 'N'),
                                      stored_fk_nota_despacho_arquivo.cod_grupoempresa,
                                      stored_fk_nota_despacho_arquivo.numero_nd) d
    join dbo.nota_despacho n on n.cod_grupoempresa = d.cod_grupoempresa and n.numero_nd = d.numero_nd
   order by n.numero_nd
   limit 1;
  retorna := dbo.simnao(found);
  retornastatus := nota.status;
  retornaenvio := nota.envio;
  retornadataentrega := nota.ext_data_entrega_realizada;
  retornarecebedor := nota.ext_recebedor;
end $$;

-- Whether an invoice of the group exists, with its letter, issue date and client, its receiver
-- and the delivery date of its notes (the latest of them).
create function dbo.stored_fk_fatura(numero_fat integer, cod_grupoempresa integer, out retornaexiste varchar(3),
                                     out retornarecebedor varchar(30), out dt_entrega timestamp,
                                     out retornaletra varchar(1), out retornadata timestamp,
                                     out retornacliente varchar(14))
language plpgsql stable as $$
declare
  fatura record;
begin
  select f.recebedor_nome, f.letra, f.data_emissao, f.cod_cnpj_cpf into fatura from dbo.fatura f
   where f.numero_fat = stored_fk_fatura.numero_fat and f.cod_grupoempresa = stored_fk_fatura.cod_grupoempresa;
  retornaexiste := dbo.simnao(found);
  if not found then
    return;
  end if;
  retornarecebedor := fatura.recebedor_nome;
  retornaletra := fatura.letra;
  retornadata := fatura.data_emissao;
  retornacliente := fatura.cod_cnpj_cpf;
  select max(n.ext_data_entrega_realizada) into dt_entrega
    from dbo.arquivo_nds_do_documento('F', stored_fk_fatura.cod_grupoempresa, stored_fk_fatura.numero_fat) d
    join dbo.nota_despacho n on n.cod_grupoempresa = d.cod_grupoempresa and n.numero_nd = d.numero_nd;
end $$;

-- The fiscal data the archive shows for an air waybill.
create function dbo.getawbarquivovalida(sig_transportadora varchar(3), awb varchar(20))
returns table (awb varchar(20), cnpj_expedidor varchar(14), cnpj_destinatario varchar(14), cnpj_pagador varchar(14),
               aliquota_icms numeric(10,4), icms numeric(19,4), total_awb numeric(19,4))
language sql stable as $$
  select w.awb, w.cnpj_expedidor, w.codigo_cnpj_cpf, null::varchar(14), w.aliquota_icms, w.icms, w.total_awb
    from dbo.awb w
   where w.sig_transportadora = upper(btrim($1)) and w.awb = btrim($2)
$$;

-- Checks the fiscal data typed for an archived air waybill against the waybill: the message of
-- the first difference, empty when they agree. A fiscal copy needs the sender's tax number.
create function dbo.getawbarquivovalidaext(sig_transportadora varchar(3), awb varchar(20), cnpj_expedidor varchar(14),
                                           cnpj_destinatario varchar(14), cnpj_pagador varchar(14),
                                           aliquota_icms numeric, icms numeric(19,4), total_awb numeric(19,4),
                                           out msgret varchar(255), tp_malote_fiscal boolean default false)
language plpgsql stable as $$
declare
  w dbo.awb;
begin
  msgret := '';
  select * into w from dbo.awb a
   where a.sig_transportadora = upper(btrim(getawbarquivovalidaext.sig_transportadora))
     and a.awb = btrim(getawbarquivovalidaext.awb);
  if not found then
    msgret := 'Número de AWB não Cadastrado.';
  elsif w.status = 'C' then
    msgret := 'AWB Cancelado.';
  elsif coalesce(getawbarquivovalidaext.tp_malote_fiscal, false)
        and coalesce(btrim(getawbarquivovalidaext.cnpj_expedidor), '') = '' then
    msgret := 'Informe o CNPJ do Expedidor da Via Fiscal.';
  elsif coalesce(getawbarquivovalidaext.aliquota_icms, 0) <> w.aliquota_icms then
    msgret := format('Alíquota de ICMS divergente do AWB (%s).', w.aliquota_icms);
  elsif coalesce(getawbarquivovalidaext.icms, 0) <> w.icms then
    msgret := format('Valor do ICMS divergente do AWB (%s).', w.icms);
  elsif coalesce(getawbarquivovalidaext.total_awb, 0) <> w.total_awb then
    msgret := format('Valor Total divergente do AWB (%s).', w.total_awb);
  end if;
end $$;

-- Whether a document may not be archived as delivered ("S"), and why: a cancelled note, road
-- transport document or invoice, or one that does not exist.
create function dbo.stored_verifica_comprov_entrega(cod_grupoempresa integer, numero_nd integer,
                                                    inout retcomprov varchar(1), out ret_msg varchar(255),
                                                    tipo_docto varchar(1) default 'N')
language plpgsql stable as $$
declare
  tipo varchar(1) := coalesce(stored_verifica_comprov_entrega.tipo_docto, 'N');
  status_fatura varchar(1);
begin
  retcomprov := 'N';
  ret_msg := '';
  if tipo = 'F' then
    select f.status_pcbi into status_fatura from dbo.fatura f
     where f.cod_grupoempresa = stored_verifica_comprov_entrega.cod_grupoempresa
       and f.numero_fat = stored_verifica_comprov_entrega.numero_nd;
    if not found then
      retcomprov := 'S';
      ret_msg := 'Número de Fatura não Cadastrado.';
    elsif status_fatura = 'C' then
      retcomprov := 'S';
      ret_msg := 'Fatura Cancelada.';
    end if;
    return;
  end if;
  if not exists (select 1 from dbo.arquivo_nds_do_documento(tipo, stored_verifica_comprov_entrega.cod_grupoempresa,
                                                           stored_verifica_comprov_entrega.numero_nd)) then
    retcomprov := 'S';
    ret_msg := case tipo when 'C' then 'Número de CTRC não Cadastrado.'
                         else 'Número da Nota de Despacho não Cadastrado.' end;
  elsif exists (select 1 from dbo.arquivo_nds_do_documento(tipo, stored_verifica_comprov_entrega.cod_grupoempresa,
                                                          stored_verifica_comprov_entrega.numero_nd) d
                  join dbo.nota_despacho n on n.cod_grupoempresa = d.cod_grupoempresa and n.numero_nd = d.numero_nd
                 where n.status = 'C') then
    retcomprov := 'S';
    ret_msg := 'Nota de Despacho Cancelada.';
  end if;
end $$;

-- Writes the delivery date and receiver of the archived document back to its dispatch notes
-- through the delivery rule of the notes ("N": the note, "C": the notes of the road transport
-- document). An invoice's notes keep their own dates: its receipt is checked here (date within
-- the invoice's life) and written by the invoice's record procedure. The first refusal comes back
-- in ret_msg with nothing written.
create function dbo.stored_atualiza_data_entrega_arquivo(cod_grupoempresa integer, numero_nd integer,
                                                         data_entrega timestamp, recebedor varchar(20),
                                                         inout ret_msg varchar(255),
                                                         tipo_docto varchar(1) default 'N')
language plpgsql as $$
declare
  tipo varchar(1) := coalesce(stored_atualiza_data_entrega_arquivo.tipo_docto, 'N');
  nota record;
  emissao timestamp;
  resposta record;
begin
  ret_msg := null;
  if data_entrega is null then
    ret_msg := 'Informe a Data de Entrega!';
    return;
  end if;
  if tipo = 'F' then
    select f.data_emissao into emissao from dbo.fatura f
     where f.cod_grupoempresa = stored_atualiza_data_entrega_arquivo.cod_grupoempresa
       and f.numero_fat = stored_atualiza_data_entrega_arquivo.numero_nd;
    if not found then
      ret_msg := 'Número de Fatura não Cadastrado.';
    elsif data_entrega < date_trunc('day', emissao) then
      ret_msg := 'Data de Entrega menor que a Data de Emissão.';
    elsif data_entrega > localtimestamp then
      ret_msg := 'Data de Entrega maior que a Data Atual.';
    end if;
    return;
  end if;
  for nota in select d.cod_grupoempresa, d.numero_nd
                from dbo.arquivo_nds_do_documento(tipo, stored_atualiza_data_entrega_arquivo.cod_grupoempresa,
                                                  stored_atualiza_data_entrega_arquivo.numero_nd) d
               order by d.numero_nd loop
    select * into resposta
      from dbo.stored_atualiza_nota_despacho_data_entrega(
             cod_grupoempresa => nota.cod_grupoempresa, numero_nd => nota.numero_nd,
             ext_data_entrega_realizada => data_entrega, ext_recebedor => recebedor, identificacao => null,
             rg => null, acao_web => null, ext_sig_empresa_romaneio_distr => null,
             ext_cod_romaneio_distr => null, envio => null, status => 'E', raiseerror => false);
    if nullif(btrim(resposta.ret_msg), '') is not null then
      ret_msg := resposta.ret_msg;
      raise exception using errcode = 'P0004', message = 'archive-refused';
    end if;
  end loop;
  if not found then
    ret_msg := 'Número da Nota de Despacho não Cadastrado.';
  end if;
exception
  when sqlstate 'P0004' then
    return;  -- the notes written before the refusal are undone with the block
end $$;

-- Records the confirmation of the delivery date of the notes an archived document stands for.
create function dbo.stored_confirma_data_entrega_arquivo(numero_nd integer, cod_grupoempresa integer,
                                                         data_entrega timestamp, recebedor varchar(20),
                                                         tipo_docto varchar(1) default 'N')
returns void
language plpgsql as $$
declare
  tipo varchar(1) := coalesce(stored_confirma_data_entrega_arquivo.tipo_docto, 'N');
begin
  insert into dbo.arquivo_confirmacao_entrega (cod_grupoempresa, numero_nd, tipo_docto, num_docto, data_entrega,
                                               recebedor, usuario)
  select d.cod_grupoempresa, d.numero_nd, tipo, stored_confirma_data_entrega_arquivo.numero_nd::varchar(20),
         data_entrega, upper(btrim(recebedor)), left(dbo.getusuariosessao(), 10)
    from dbo.arquivo_nds_do_documento(tipo, stored_confirma_data_entrega_arquivo.cod_grupoempresa,
                                      stored_confirma_data_entrega_arquivo.numero_nd) d;
end $$;

-- Queues a notice of the archive to the addresses configured for the archive screen and the
-- given section (CONFIGEMAIL); nothing when none is configured.
create function dbo.arquivo_enfileira_email(secao varchar, assunto varchar, corpo text)
returns void
language plpgsql as $$
declare
  destinatarios varchar;
begin
  select c.emaillist into destinatarios from dbo.configemail c
   where c.dsform = 'TFCadArquivo' and c.cdsessao = secao and c.inativo = 0
   order by c.id limit 1;
  if coalesce(btrim(destinatarios), '') = '' then
    return;
  end if;
  perform dbo.stored_iae_tblsmtpmail(tipo => 'I', seq => null, sendername => 'Arquivo de Documentos',
                                     senderaddress => null, recipientname => null,
                                     recipientaddress => btrim(destinatarios), subject => assunto::varchar(200),
                                     body => corpo::varchar(8000), mailserver => null, attach => null);
end $$;

-- The notice that a document was archived (section ARQUIVO of the archive screen's addresses).
create function dbo.stored_notifica_email_arquivo(numero_nd varchar, caixa varchar, usuario varchar, sacos varchar,
                                                  cod_grupoempresa integer)
returns void
language sql as $$
  select dbo.arquivo_enfileira_email(
    'ARQUIVO',
    format('Documento %s/%s arquivado', $5, btrim($1)),
    format(E'Documento: %s/%s\nCaixa: %s\nSaco: %s\nUsuário: %s\nData: %s', $5, btrim($1), btrim($2), btrim($4),
           btrim($3), to_char(localtimestamp, 'DD/MM/YYYY HH24:MI')))
$$;

-- The notice that the delivery date confirmed differs from the one the note held (section
-- DIVERGENCIA_ENTREGA of the archive screen's addresses).
create function dbo.stored_email_divergencia_confirmacao_entrega(sig_grupoempresa varchar(3), num_doc varchar(20),
                                                                  data_anterior varchar, data_entrega varchar)
returns void
language sql as $$
  select dbo.arquivo_enfileira_email(
    'DIVERGENCIA_ENTREGA',
    format('Confirmação de Entrega Divergente - %s/%s', btrim($1), btrim($2)),
    format(E'Documento: %s/%s\nData de entrega anterior: %s\nData de entrega confirmada: %s\nUsuário: %s',
           btrim($1), btrim($2), btrim($3), btrim($4), dbo.getusuariosessao()))
$$;

-- Writes an invoice's receipt (date and receiver) through the invoice's record procedure, the
-- rest of the invoice as it stands; the procedure's refusal comes back in ret_msg.
create function dbo.stored_arquivo_recebimento_fatura(numero_fat integer, cod_grupoempresa integer,
                                                      data_recebida timestamp, recebedor varchar(30),
                                                      out ret_msg varchar(255))
language plpgsql as $$
declare
  f dbo.fatura;
  resposta record;
begin
  select * into f from dbo.fatura x
   where x.numero_fat = stored_arquivo_recebimento_fatura.numero_fat
     and x.cod_grupoempresa = stored_arquivo_recebimento_fatura.cod_grupoempresa;
  if not found then
    ret_msg := 'Número de Fatura não Cadastrado.';
    return;
  end if;
  select * into resposta from dbo.stored_iae_fatura(
    tipo => 'A', numero_fat => f.numero_fat, letra => f.letra, sig_banco => f.sig_banco,
    cod_cnpj_cpf => f.cod_cnpj_cpf, data_vencimento => f.data_vencimento, data_emissao => f.data_emissao,
    tot_bruto => f.tot_bruto, desconto => f.desconto, tot_liquido => f.tot_liquido, credito_fin => f.credito_fin,
    tot_liquido_fin => f.tot_liquido_fin, observacao => f.observacao, status_pcbi => f.status_pcbi,
    cancelar_usuario => f.cancelar_usuario, cancelar_autorizado => f.cancelar_autorizado,
    cancelar_refaturado_num => f.cancelar_refaturado_num, ocorrencia => f.ocorrencia,
    data_prorrogadas => f.data_prorrogadas, data_acao_cancelar => f.data_acao_cancelar,
    data_acao_incluir => f.data_acao_incluir, data_acao_alterar => f.data_acao_alterar,
    data_acao_prorrogar => f.data_acao_prorrogar, data_acao_baixa => f.data_acao_baixa,
    data_acao_inadimplencia => f.data_acao_inadimplencia, baixa_usuario => f.baixa_usuario,
    inadimplencia_usuario => f.inadimplencia_usuario, contra_apresentacao => f.contra_apresentacao,
    data_acao_recebido => f.data_acao_recebido, cod_grupoempresa => f.cod_grupoempresa,
    num_prefat_dhl => f.num_prefat_dhl, pre_fatura => f.pre_fatura,
    data_recebida => stored_arquivo_recebimento_fatura.data_recebida, id_cc_fat => f.id_cc_fat, id_oc => f.id_oc,
    recebedor_nome => stored_arquivo_recebimento_fatura.recebedor);
  ret_msg := nullif(btrim(resposta.ret_msg), '');
end $$;

-- The follow-up of documents coming back in pouches. Every filter is optional: an empty seal,
-- origin or status and a pouch or protocol of 0 take all. Status "L" pending, "A" in transit
-- (protocolled, not yet received), "E" delivered.
create function dbo.relatorio_retorno_documentos(p_lacre text, p_status text, p_malote text, p_origem text,
                                                 p_protocolo text default '0')
returns table (serie_lacre varchar, sig_origem varchar, sequencia integer, item integer, sig_doc varchar,
               numero_doc varchar, status_malote_item varchar, seq_prot integer, dt_malote timestamp)
language plpgsql stable as $$
declare
  v_malote integer := nullif(nullif(trim(coalesce(p_malote, '')), ''), '0')::integer;
  v_protocolo integer := nullif(nullif(trim(coalesce(p_protocolo, '')), ''), '0')::integer;
begin
  return query
    select l.serie_lacre, i.sig_origem, i.sequencia, i.item, i.sig_doc, i.numero_doc, i.status_malote_item, i.seq_prot,
           m.dt_malote
      from dbo.malote_agentes_item i
      join dbo.malote_agentes m on m.sig_origem = i.sig_origem and m.sequencia = i.sequencia
      left join dbo.lacre l on l.id_lacre = m.id_lacre
     where (coalesce(trim(p_lacre), '') = '' or l.serie_lacre = upper(trim(p_lacre)))
       and (coalesce(trim(p_status), '') = '' or i.status_malote_item = upper(trim(p_status)))
       and (v_malote is null or i.sequencia = v_malote)
       and (coalesce(trim(p_origem), '') = '' or i.sig_origem = upper(trim(p_origem)))
       and (v_protocolo is null or i.seq_prot = v_protocolo)
     order by i.sig_origem, i.sequencia, i.item;
end
$$;

-- The same selection counted per origin.
create function dbo.relatorio_retorno_documentos_analitico(p_lacre text, p_status text, p_malote text, p_origem text,
                                                           p_protocolo text default '0')
returns table (sig_origem varchar, pendentes bigint, em_transito bigint, entregues bigint, total bigint)
language plpgsql stable as $$
begin
  return query
    select r.sig_origem,
           count(*) filter (where r.status_malote_item = 'L'),
           count(*) filter (where r.status_malote_item = 'A'),
           count(*) filter (where r.status_malote_item = 'E'),
           count(*)
      from dbo.relatorio_retorno_documentos(p_lacre, p_status, p_malote, p_origem, p_protocolo) r
     group by r.sig_origem
     order by r.sig_origem;
end
$$;

-- Archived documents lent out and not yet given back.
create function dbo.relatorio_documento_emprestado()
returns table (cod_caixa integer, cod_saco integer, tipo_docto varchar, emp_docto varchar, num_docto varchar,
               data_saida timestamp, usuario_saida varchar)
language plpgsql stable as $$
begin
  return query
    select d.cod_caixa, d.cod_saco, d.tipo_docto, d.emp_docto, d.num_docto, d.data_saida, d.usuario_saida
      from dbo.arquivo_documentos d
     where d.data_saida is not null and d.data_entrega is null
     order by d.data_saida, d.tipo_docto, d.emp_docto, d.num_docto;
end
$$;

-- Protocols of a pouch's items. "I" without an item: a pouch not received yet gets one protocol
-- for all its items still without one, and becomes received ("E"). "I" with an item: the item
-- joins protocol ret_sequencia, or a new one when it is null or 0. "Z": the item is lost. The
-- session argument is kept for the callers; the user is the session's own.
create function dbo.stored_iae_malote_protocolo(p_session varchar, p_tipo varchar, p_sig_origem varchar,
                                                p_seq_malote integer, p_sequencia integer, p_receptor varchar,
                                                inout ret_sequencia integer, out ret_sig_origem varchar,
                                                out ret_malote integer)
language plpgsql as $$
declare
  v_origem varchar := upper(btrim(p_sig_origem));
  v_status varchar;
  v_usuario varchar := dbo.usuario_carimbo(null);
begin
  select m.status_doc into v_status from dbo.malote_agentes m
   where m.sig_origem = v_origem and m.sequencia = p_seq_malote for update;
  if not found then
    raise exception 'Malote não Localizado!';
  end if;
  ret_sig_origem := v_origem;
  ret_malote := p_seq_malote;
  if p_tipo = 'I' and p_sequencia is null then
    if v_status = 'E' then
      raise exception 'Malote já recebido!';
    end if;
    if exists (select 1 from dbo.malote_agentes_item i
                where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.seq_prot is null) then
      insert into dbo.malote_protocolo (sig_origem, seq_malote, receptor, usuario)
      values (v_origem, p_seq_malote, nullif(btrim(p_receptor), ''), v_usuario)
      returning seq_prot into ret_sequencia;
      update dbo.malote_agentes_item i set seq_prot = ret_sequencia, status_malote_item = 'A'
       where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.seq_prot is null
         and i.status_malote_item <> 'Z';
    end if;
    update dbo.malote_agentes m set status_doc = 'E' where m.sig_origem = v_origem and m.sequencia = p_seq_malote;
  elsif p_tipo = 'I' then
    perform 1 from dbo.malote_agentes_item i
     where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.item = p_sequencia for update;
    if not found then
      raise exception 'Item % do malote %/% não localizado.', p_sequencia, v_origem, p_seq_malote;
    end if;
    if coalesce(ret_sequencia, 0) = 0 then
      insert into dbo.malote_protocolo (sig_origem, seq_malote, receptor, usuario)
      values (v_origem, p_seq_malote, nullif(btrim(p_receptor), ''), v_usuario)
      returning seq_prot into ret_sequencia;
    elsif not exists (select 1 from dbo.malote_protocolo p where p.seq_prot = ret_sequencia) then
      raise exception 'Protocolo % não localizado.', ret_sequencia;
    end if;
    update dbo.malote_agentes_item i set seq_prot = ret_sequencia, status_malote_item = 'A'
     where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.item = p_sequencia;
  elsif p_tipo = 'Z' then
    update dbo.malote_agentes_item i set status_malote_item = 'Z'
     where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.item = p_sequencia;
    if not found then
      raise exception 'Item % do malote %/% não localizado.', p_sequencia, v_origem, p_seq_malote;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', p_tipo;
  end if;
end $$;

-- Receipt ("E") or refusal ("L": not received, pending again under its protocol) of a
-- protocol's documents: one item when item and pouch are given, the whole protocol when both
-- are 0. Lost items keep their status. 1 when a document
-- changed, 0 otherwise.
create function dbo.stored_receber_doctos_protocolo(p_session varchar, p_protocolo integer, p_status varchar,
                                                    p_nrdocto integer, p_nrmalote integer, out retorno integer)
language plpgsql as $$
declare
  v_linhas integer;
begin
  if p_status not in ('E', 'L') then
    raise exception 'Status de recebimento inválido: %.', p_status;
  end if;
  update dbo.malote_agentes_item i
     set status_malote_item = p_status,
         usuario_recebimento = case p_status when 'E' then dbo.usuario_carimbo(null) end,
         dt_recebimento = case p_status when 'E' then localtimestamp(0) end
   where i.seq_prot = p_protocolo
     and i.status_malote_item <> 'Z'
     and (coalesce(p_nrdocto, 0) = 0 or (i.item = p_nrdocto and i.sequencia = p_nrmalote));
  get diagnostics v_linhas = row_count;
  retorno := case when v_linhas > 0 then 1 else 0 end;
end $$;
