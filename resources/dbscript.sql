-- A new company database. OTELADI is replaced by the company code and DATADIR by the
-- server's data folder; a line holding GO alone ends a batch.
CREATE DATABASE "OTELADI" ENCODING 'UTF8' TEMPLATE template0
GO
